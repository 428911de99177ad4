/*
 * Starts a watcher thread that waits up to the deadline on the condition variable. It calls the
 * expiry callback unless the destructor marks completion first.
 */
#include "app/cli/prazo.h"

namespace quir::cli {

TPrazoComando::TPrazoComando(std::chrono::seconds prazo, std::function<void()> esgotado)
    : vigia_([this, prazo, esgotado = std::move(esgotado)] {
          std::unique_lock trava(trava_);
          if (!sinal_.wait_for(trava, prazo, [this] { return concluido_; })) esgotado();
      }) {}

TPrazoComando::~TPrazoComando() {
    {
        const std::lock_guard trava(trava_);
        concluido_ = true;
    }
    sinal_.notify_all();
    vigia_.join();
}

}  // namespace quir::cli
