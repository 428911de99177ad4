// Os testes conferem a saída do comando em UTF-8: o terminal deles é UTF-8, qualquer que seja o
// locale de quem os roda (os casos de outro charset dão LC_ALL ao processo)
#include <cstdlib>

namespace {
const bool kTerminalUtf8 = ::setenv("LC_ALL", "C.UTF-8", 1) == 0;
}  // namespace
