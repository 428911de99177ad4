#pragma once
// Leitura e gravação de arquivos inteiros.
//
// Leitura: só de arquivo comum (uma pasta, um dispositivo como /dev/zero, uma fila ou um soquete
// são recusados sem ler nada, e uma fila nunca prende a abertura) e só até o limite dado, mesmo
// quando o tamanho não pôde ser perguntado antes.
//
// Gravação: o conteúdo vai para um arquivo provisório da mesma pasta (o nome com ".tmp"), que
// então toma o lugar do anterior, de modo que uma falha (disco cheio, sinal) nunca deixa arquivo
// pela metade: fica o anterior, inteiro. A sobra provisória de uma gravação interrompida é
// substituída pela gravação seguinte. Gravar nunca alarga as permissões: o arquivo novo fica com
// as do anterior (e o grupo dele); um arquivo com segredos que ainda não existia é criado só para
// o dono, ou para o dono e o grupo do PDV quando a instalação o nomeia ([Arquivos] GrupoPDV); um
// documento comum novo fica com as permissões de qualquer arquivo novo do usuário (umask).
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace quir {

// Conteúdo do arquivo comum de até `limite` bytes; recusa ou falha lança EErroArquivo (CP1252)
std::string LerArquivoLimitado(const std::filesystem::path& arquivo, std::size_t limite);

// O que o arquivo leva, para as permissões de um arquivo que ainda não existe
enum class TConteudoArquivo {
    Segredo,  // só o dono (e o grupo do PDV)
    Comum,    // as de qualquer arquivo novo (documentos do SAT)
};

// Falha lança EErroArquivo com texto em português (CP1252) e o motivo (disco cheio...)
void GravarArquivoInteiro(const std::filesystem::path& arquivo, std::string_view conteudo,
                          TConteudoArquivo tipo = TConteudoArquivo::Segredo);

struct TArquivoAGravar {
    std::filesystem::path arquivo;
    std::string_view conteudo;
};

// Arquivos que andam juntos: todos são gravados inteiros nos nomes provisórios e só então tomam
// o lugar dos anteriores; se um falha, nenhum é trocado e as sobras provisórias são apagadas
void GravarArquivosInteiros(std::span<const TArquivoAGravar> arquivos,
                            TConteudoArquivo tipo = TConteudoArquivo::Segredo);

}  // namespace quir
