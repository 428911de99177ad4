// medir_memoria <arquivo> <programa> [argumentos...]
// Roda o programa e grava no arquivo o maior uso de memória dele (KB). Quem mede precisa ser um
// processo pequeno: o filho de um processo grande herda a marca de memória do pai.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "uso: medir_memoria <arquivo> <programa> [argumentos...]\n");
        return 2;
    }
    const pid_t filho = fork();
    if (filho == 0) {
        execv(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int estado = 0;
    rusage uso{};
    if (filho < 0 || wait4(filho, &estado, 0, &uso) != filho) return 2;
    std::ofstream(argv[1]) << uso.ru_maxrss << '\n';
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 2;
}
