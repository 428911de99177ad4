#pragma once
// Os diálogos do próprio Qt (arquivo, botões padrão) em português: Abrir, Cancelar, Nome do arquivo.
class QApplication;

namespace quir {

void PrepararAplicacao(QApplication& aplicacao);

}  // namespace quir
