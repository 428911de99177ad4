#pragma once
// Configuração da interface de rede do SAT (documento config): cabo ou sem fio, endereço
// por DHCP, PPPoE ou fixo, e proxy. Sempre escrito identado, cada linha com CR LF.
#include <string>
#include <string_view>

#include "cfe/codigos.h"

namespace quir {

class TRede {
public:
    TTipoInterface tipoInter = infETHE;
    std::string SSID;
    TSegSemFio seg = segNONE;
    std::string segLido;  // seg como o equipamento o escreveu; volta assim enquanto seg for o mesmo
    std::string codigo;   // frase ou chave da rede sem fio
    TTipoLan tipoLan = lanDHCP;
    std::string lanIP, lanMask, lanGW, lanDNS1, lanDNS2;
    std::string usuario, senha;
    int proxy = 0;  // 0 sem proxy, 1 proxy configurado, 2 proxy transparente
    std::string proxy_ip;
    int proxy_porta = 0;
    std::string proxy_user, proxy_senha;

    void Limpar() { *this = TRede(); }
    std::string ObterXML() const;
    void InterpretarXML(const std::string& texto);
    bool CarregarArquivo(const std::string& nome);
    bool GravarArquivo(const std::string& nome) const;
};

// Segurança da rede sem fio pelo texto, com ou sem separadores ("WPA-ENTERPRISE" ou "WPAENTERPRISE")
TSegSemFio SegDoTexto(std::string_view texto);

}  // namespace quir
