#pragma once
// Ritmo de uma linha serial: quantos bytes a linha entrega com o tempo, para a impressora
// emulada ler o pseudoterminal como uma impressora serial lenta. Cada byte ocupa dez bits
// na linha (partida, oito de dados, parada).
#include <cstddef>

namespace quir::emulador {

class TRitmoLeitura {
public:
    // baud abaixo de 1 conta como 1
    explicit TRitmoLeitura(int baud);
    // Bytes por segundo que a linha entrega
    double BytesPorSegundo() const { return bytesPorSegundo_; }
    // Passados `ms` milissegundos desde a consulta anterior, quantos bytes podem ser lidos agora
    std::size_t Liberar(double ms);
    // Bytes de fato lidos dos liberados; menos que isso é linha vazia, que não junta crédito
    void Consumir(std::size_t lidos, std::size_t liberados);

private:
    double bytesPorSegundo_;
    double credito_ = 0;
};

}  // namespace quir::emulador
