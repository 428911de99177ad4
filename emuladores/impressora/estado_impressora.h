#pragma once
// Impressora emulada: estado, respostas às consultas de status e identificação, e
// separação das consultas no fluxo de bytes recebido.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quir::emulador {

enum class TFamilia { EscPos, Bematech, Elgin, Daruma };

struct TEstadoImpressora {
    TFamilia familia = TFamilia::EscPos;
    bool semPapel = false, poucoPapel = false, tampaAberta = false, gavetaAberta = false;
    bool offLine = false, erro = false, imprimindo = false;
    bool mudo = false;  // não responde a nada
    std::string fabricante = "QUIR";
    std::string modelo = "EMULADOR";
    std::string serial = "EMU0000001";
    std::string firmware = "1.0";
    int colunas = 48;  // 34, 48 ou 52 (Daruma)
    bool guilhotina = true;
    char codPage = '2';
};

std::optional<TFamilia> FamiliaPorNome(const std::string& nome);

// Estado com os valores do arquivo INI (seção [Impressora]) sobre os do padrão
TEstadoImpressora LerEstado(const std::filesystem::path& arquivo, const TEstadoImpressora& padrao);

// Separa as consultas no fluxo e monta as respostas; guarda o começo de uma consulta
// que chegou partida até o resto chegar
class TProcessadorConsultas {
public:
    // Respostas às consultas completas contidas nos bytes recebidos
    std::string Receber(const std::string& bytes, const TEstadoImpressora& estado);

private:
    std::string pendente_;
};

}  // namespace quir::emulador
