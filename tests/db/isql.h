#pragma once
// isql-fb, o cliente de linha de comando do Firebird: monta bancos como outros programas os
// deixam (dialeto 1, conjunto de caracteres NONE) e lê os bytes gravados sem passar pelo
// código do programa. Sempre com prazo.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <string>

namespace quir::teste {

// Caminho de um programa do Firebird (vazio se não instalado)
inline std::string ProgramaFirebird(const char* nome, const char* alternativo = nullptr) {
    QString achado = QStandardPaths::findExecutable(nome);
    if (achado.isEmpty()) achado = QStandardPaths::findExecutable(nome, {"/usr/sbin", "/usr/bin", "/opt/firebird/bin"});
    if (achado.isEmpty() && alternativo) achado = QStandardPaths::findExecutable(alternativo);
    return achado.toStdString();
}

struct TSaidaIsql {
    bool ok = false;
    std::string saida;  // saída padrão e de erros, bytes como vieram
};

// Roda o isql-fb com os argumentos e o roteiro, lido de um arquivo (pela entrada padrão o
// editor de linha do isql descarta os bytes que não são UTF-8)
inline TSaidaIsql ExecutarIsql(const QStringList& argumentos, const std::string& roteiro,
                               const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment()) {
    TSaidaIsql r;
    std::string isql = ProgramaFirebird("isql-fb", "isql");
    QTemporaryFile arquivo;
    if (isql.empty()) {
        r.saida = "isql-fb não instalado (pacote firebird3.0-utils)";
        return r;
    }
    if (!arquivo.open()) {
        r.saida = "sem arquivo temporário para o roteiro do isql-fb";
        return r;
    }
    arquivo.write(roteiro.data(), static_cast<qint64>(roteiro.size()));
    arquivo.close();
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromStdString(isql), QStringList(argumentos) << "-i" << arquivo.fileName());
    if (!p.waitForStarted(10000)) return r;
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        r.saida = "isql-fb não terminou em 60 s";
        return r;
    }
    r.saida = p.readAll().toStdString();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

// Roteiro num banco existente, sem conjunto de caracteres na conexão: bytes como estão
inline TSaidaIsql IsqlNoBanco(const std::string& banco, const std::string& roteiro) {
    return ExecutarIsql(
        {"-q", "-b", "-ch", "NONE", "-user", "SYSDBA", "-password", "masterkey", QString::fromStdString(banco)},
        roteiro);
}

}  // namespace quir::teste
