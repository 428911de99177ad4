#pragma once
// Grupo de assinatura digital (Signature), comum ao CF-e e ao cancelamento.
#include <string>

#include "cfe/codigos.h"
#include "cfe/gerador.h"

namespace quir {

class TLeitor;

class TSignature {
public:
    std::string URI;  // Id do documento referenciado (na escrita, só os dígitos)
    std::string DigestValue;
    std::string SignatureValue;
    std::string X509Certificate;
    TGerador Gerador;  // gerador próprio do grupo

    void Limpar();
    // Escreve o grupo em Gerador.ArquivoFormatoXML; verdadeiro sem alertas
    bool GerarAssinatura();
    // Decide pela opção se o grupo entra no documento
    bool DeveGerar(TTagAssinatura opcao) const;
    // Lê do documento inteiro do leitor (o grupo corrente passa a ser o documento)
    void Ler(TLeitor& leitor);
};

}  // namespace quir
