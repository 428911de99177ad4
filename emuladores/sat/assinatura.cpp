/*
 * Gives the emulated SAT a persistent RSA identity through OpenSSL. The TChaveEmulador constructor
 * loads a PEM key and certificate from the state folder. If either is missing, it generates a
 * 2048-bit key and a self-signed certificate and writes both back. Each object keeps the key,
 * certificate and serial number behind the private TDados pointer, and every later call signs or
 * exports with that key. OpenSSL objects are held in unique_ptr with custom deleters, so they are
 * freed on scope exit, including when Exigir throws std::runtime_error after a failed call. Base64
 * and SHA-256 helpers are provided for the emission code.
 */
#include "emuladores/sat/assinatura.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <QByteArray>

#include <cstdio>
#include <stdexcept>

namespace quir::emulador {
namespace {

namespace fs = std::filesystem;

// These deleters let std::unique_ptr release each OpenSSL object with its matching free function.
struct TLiberaChave {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct TLiberaCert {
    void operator()(X509* p) const { X509_free(p); }
};
struct TLiberaBio {
    void operator()(BIO* p) const { BIO_free(p); }
};
using TChave = std::unique_ptr<EVP_PKEY, TLiberaChave>;
using TCert = std::unique_ptr<X509, TLiberaCert>;
using TBio = std::unique_ptr<BIO, TLiberaBio>;

// The pointer from BIO_get_mem_data belongs to the BIO, so the bytes are copied into the string
// before the caller frees the BIO.
std::string TextoDoBio(BIO* bio) {
    char* dados = nullptr;
    long n = BIO_get_mem_data(bio, &dados);
    return std::string(dados, static_cast<std::size_t>(n));
}

void Exigir(bool ok, const char* oque) {
    if (!ok) throw std::runtime_error(std::string("falha de criptografia: ") + oque);
}

TChave GerarChave() {
    EVP_PKEY* chave = EVP_RSA_gen(2048);
    Exigir(chave != nullptr, "gerar chave");
    return TChave(chave);
}

// These subject fields are shared by the self-signed certificate and the certificate request, so
// both carry the same country, organization and serialNumber.
void SetNome(X509_NAME* nome, const std::string& numeroSerie) {
    X509_NAME_add_entry_by_txt(nome, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("SAT EMULADO"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(nome, "serialNumber", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(numeroSerie.c_str()), -1, -1, 0);
}

TCert GerarCertificado(EVP_PKEY* chave, const std::string& numeroSerie) {
    TCert cert(X509_new());
    // Version value 2 means X.509 v3. Validity starts now and runs 5 × 365 days.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 5L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), chave);
    SetNome(X509_get_subject_name(cert.get()), numeroSerie);
    // Issuer equals subject and the certificate is signed with its own key, making it self-signed.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
    Exigir(X509_sign(cert.get(), chave, EVP_sha256()) > 0, "assinar certificado");
    return cert;
}

// A missing file yields an empty T, and a reader that fails returns null and also gives an empty
// T, so callers test the result instead of catching.
template <typename T, typename Ler>
T LerPem(const fs::path& arquivo, Ler ler) {
    std::FILE* f = std::fopen(arquivo.c_str(), "rb");
    if (!f) return T();
    T r(ler(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    return r;
}

template <typename Gravar>
void GravarPem(const fs::path& arquivo, Gravar gravar) {
    std::FILE* f = std::fopen(arquivo.c_str(), "wb");
    Exigir(f != nullptr, "gravar chave");
    gravar(f);
    std::fclose(f);
}

}  // namespace

std::string Base64(std::string_view dados) {
    return QByteArray(dados.data(), static_cast<qsizetype>(dados.size())).toBase64().toStdString();
}

std::string Sha256Base64(std::string_view dados) {
    // EVP_MAX_MD_SIZE is large enough for any digest; n receives the real length, 32 bytes for
    // SHA-256.
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(dados.data(), dados.size(), resumo, &n, EVP_sha256(), nullptr);
    return Base64(std::string_view(reinterpret_cast<char*>(resumo), n));
}

std::string Sha256Hex(std::string_view dados) {
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(dados.data(), dados.size(), resumo, &n, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<char*>(resumo), n).toHex().toStdString();
}

struct TChaveEmulador::TDados {
    TChave chave;
    TCert certificado;
    std::string numeroSerie;
};

TChaveEmulador::TChaveEmulador(const fs::path& pasta, const std::string& numeroSerie) : d_(std::make_unique<TDados>()) {
    d_->numeroSerie = numeroSerie;
    const fs::path arqChave = pasta / "chave.pem", arqCert = pasta / "certificado.pem";
    d_->chave = LerPem<TChave>(arqChave, PEM_read_PrivateKey);
    d_->certificado = LerPem<TCert>(arqCert, PEM_read_X509);
    // Both files must load. If either is absent, the pair is regenerated and both files are
    // overwritten, so the key and the certificate always belong together.
    if (d_->chave && d_->certificado) return;
    d_->chave = GerarChave();
    d_->certificado = GerarCertificado(d_->chave.get(), numeroSerie);
    GravarPem(arqChave,
              [&](std::FILE* f) { PEM_write_PrivateKey(f, d_->chave.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    GravarPem(arqCert, [&](std::FILE* f) { PEM_write_X509(f, d_->certificado.get()); });
}

TChaveEmulador::~TChaveEmulador() = default;

std::string TChaveEmulador::Assinar(std::string_view dados) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::size_t tamanho = 0;
    Exigir(EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, d_->chave.get()) == 1, "iniciar assinatura");
    // The first DigestSign call, with a null buffer, only reports the maximum length. The second
    // fills the buffer, and the resize trims it to the length actually written.
    Exigir(EVP_DigestSign(ctx.get(), nullptr, &tamanho, reinterpret_cast<const unsigned char*>(dados.data()),
                          dados.size()) == 1,
           "medir assinatura");
    std::string assinatura(tamanho, '\0');
    Exigir(EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                          reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) == 1,
           "assinar");
    assinatura.resize(tamanho);
    return Base64(assinatura);
}

std::string TChaveEmulador::CertificadoBase64() const {
    unsigned char* der = nullptr;
    // Given a pointer to null, i2d_X509 allocates the DER buffer itself, which is why the buffer
    // is released with OPENSSL_free after encoding.
    int n = i2d_X509(d_->certificado.get(), &der);
    Exigir(n > 0, "exportar certificado");
    std::string r = Base64(std::string_view(reinterpret_cast<char*>(der), static_cast<std::size_t>(n)));
    OPENSSL_free(der);
    return r;
}

std::string TChaveEmulador::PedidoCertificadoPem() const {
    // Builds a CSR with the device's public key and the same subject as the certificate, signed
    // with the private key and returned as PEM text from a memory BIO.
    std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)> pedido(X509_REQ_new(), X509_REQ_free);
    X509_REQ_set_pubkey(pedido.get(), d_->chave.get());
    SetNome(X509_REQ_get_subject_name(pedido.get()), d_->numeroSerie);
    Exigir(X509_REQ_sign(pedido.get(), d_->chave.get(), EVP_sha256()) > 0, "assinar pedido");
    TBio bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509_REQ(bio.get(), pedido.get());
    return TextoDoBio(bio.get());
}

}  // namespace quir::emulador
