#pragma once
// Escrita num arquivo de dispositivo (impressora USB ou paralela: /dev/usb/lp0, /dev/lp0) que
// nunca espera para sempre: o dispositivo é aberto sem bloquear e cada trecho aceito renova o
// prazo; um dispositivo que não aceita nada no prazo (sem papel, desligado, travado) é erro.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quir {

// Existe e não é um arquivo comum (dispositivo de caracteres ou FIFO)
bool EhDispositivo(const std::string& nome);

class TEscritaDispositivo {
public:
    explicit TEscritaDispositivo(const std::string& nome);
    ~TEscritaDispositivo();
    TEscritaDispositivo(const TEscritaDispositivo&) = delete;
    TEscritaDispositivo& operator=(const TEscritaDispositivo&) = delete;

    // Motivo em português (CP1252) quando o dispositivo não abriu
    const std::optional<std::string>& ErroAbertura() const { return erroAbertura_; }
    // Bytes aceitos do trecho (todos, salvo erro de escrita: 0); -1 quando o prazo acabou sem avanço
    int64_t Escrever(std::string_view trecho, int prazoMs);

private:
    int fd_ = -1;
    std::optional<std::string> erroAbertura_;
};

}  // namespace quir
