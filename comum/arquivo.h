#pragma once
// Gravação de um arquivo inteiro: o conteúdo vai para um arquivo novo da mesma pasta, que
// então toma o lugar do anterior, de modo que uma falha nunca deixa arquivo pela metade.
// Gravar nunca alarga as permissões: o arquivo novo fica com as do anterior (e o grupo dele);
// um arquivo que ainda não existia é criado só para o dono, ou para o dono e o grupo do PDV
// quando a instalação o nomeia ([Arquivos] GrupoPDV).
#include <filesystem>
#include <string_view>

namespace quir {

// Falha lança std::runtime_error com texto em português (CP1252)
void GravarArquivoInteiro(const std::filesystem::path& arquivo, std::string_view conteudo);

}  // namespace quir
