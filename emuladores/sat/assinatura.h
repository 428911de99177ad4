#pragma once
// Assinaturas do SAT emulado: par de chaves RSA e certificado próprios, gerados na
// primeira vez e guardados na pasta de estado.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quir::emulador {

std::string Base64(std::string_view dados);
std::string Sha256Base64(std::string_view dados);
std::string Sha256Hex(std::string_view dados);

class TChaveEmulador {
public:
    // Lê chave e certificado da pasta, ou gera e grava se não existirem
    TChaveEmulador(const std::filesystem::path& pasta, const std::string& numeroSerie);
    ~TChaveEmulador();
    TChaveEmulador(const TChaveEmulador&) = delete;
    TChaveEmulador& operator=(const TChaveEmulador&) = delete;

    // RSA com SHA-256, em Base64
    std::string Assinar(std::string_view dados) const;
    // Certificado X.509 em DER, Base64 (sem quebras)
    std::string CertificadoBase64() const;
    // Pedido de certificado (CSR) em PEM
    std::string PedidoCertificadoPem() const;

private:
    struct TDados;
    std::unique_ptr<TDados> d_;
};

}  // namespace quir::emulador
