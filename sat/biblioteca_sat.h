/*
 * Declares the SAT library interface. TQuirSATClass lists the operations, each returning the
 * library's reply as text, and TQuirSATDinamico implements them by calling into the vendor
 * library, with one subclass per calling convention. Inicializar must run before any operation,
 * and DesInicializar releases the library again. The base class is abstract, so every
 * implementation must supply all the operations except ConsultarUltimaSessaoFiscal and the setup
 * calls.
 */
#pragma once
// Ligação com a biblioteca do fabricante do SAT: as quinze funções do padrão (sat/funcoes_sat.h),
// carregadas pelo caminho na inicialização e liberadas na desinicialização.
#include <QLibrary>

#include <optional>
#include <string>

#include "comum/funcao_biblioteca.h"

namespace quir::sat {

// The owner that supplies the session number, the activation code and the library name.
class TQuirSAT;

// Base: sem biblioteca; todas as operações pedem a sessão e o código ao dono
class TQuirSATClass {
public:
    virtual ~TQuirSATClass() = default;
    virtual std::string Nome() const { return "N\xE3o Definido"; }
    // The base versions do nothing, so an implementation without a library needs no setup.
    virtual void Inicializar() {}
    virtual void DesInicializar() {}

    virtual std::string AssociarAssinatura(const std::string& cnpjValue, const std::string& assinaturaCNPJs) = 0;
    virtual std::string AtivarSAT(int subComando, const std::string& cnpj, int cUF) = 0;
    virtual std::string AtualizarSoftwareSAT() = 0;
    virtual std::string BloquearSAT() = 0;
    virtual std::string CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento) = 0;
    virtual std::string ComunicarCertificadoICPBRASIL(const std::string& certificado) = 0;
    virtual std::string ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) = 0;
    virtual std::string ConsultarNumeroSessao(int cNumeroDeSessao) = 0;
    virtual std::string ConsultarSAT() = 0;
    // Função dos firmwares novos; nullopt quando a biblioteca não a exporta
    virtual std::optional<std::string> ConsultarUltimaSessaoFiscal() { return std::nullopt; }
    virtual std::string ConsultarStatusOperacional() = 0;
    virtual std::string DesbloquearSAT() = 0;
    virtual std::string EnviarDadosVenda(const std::string& dadosVenda) = 0;
    virtual std::string ExtrairLogs() = 0;
    virtual std::string TesteFimAFim(const std::string& dadosVenda) = 0;
    virtual std::string TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacao, int opcao,
                                               const std::string& novoCodigo) = 0;

protected:
    // Only subclasses construct it. The owner is held by reference and must outlive this object.
    explicit TQuirSATClass(TQuirSAT& dono) : dono_(dono) {}
    TQuirSAT& dono_;
};

// Convenção de chamada das funções da biblioteca
enum class TConvencao { stdcall_, cdecl_ };

// Loads the library named by the owner and sends each operation to its exported function. The
// calling convention is fixed at construction.
class TQuirSATDinamico : public TQuirSATClass {
public:
    std::string Nome() const override;
    void Inicializar() override;
    void DesInicializar() override;

    std::string AssociarAssinatura(const std::string& cnpjValue, const std::string& assinaturaCNPJs) override;
    std::string AtivarSAT(int subComando, const std::string& cnpj, int cUF) override;
    std::string AtualizarSoftwareSAT() override;
    std::string BloquearSAT() override;
    std::string CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento) override;
    std::string ComunicarCertificadoICPBRASIL(const std::string& certificado) override;
    std::string ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) override;
    std::string ConsultarNumeroSessao(int cNumeroDeSessao) override;
    std::string ConsultarSAT() override;
    std::optional<std::string> ConsultarUltimaSessaoFiscal() override;
    std::string ConsultarStatusOperacional() override;
    std::string DesbloquearSAT() override;
    std::string EnviarDadosVenda(const std::string& dadosVenda) override;
    std::string ExtrairLogs() override;
    std::string TesteFimAFim(const std::string& dadosVenda) override;
    std::string TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacao, int opcao,
                                       const std::string& novoCodigo) override;

protected:
    // Protected, so instances come only from the two convention subclasses below.
    TQuirSATDinamico(TQuirSAT& dono, TConvencao convencao) : TQuirSATClass(dono), convencao_(convencao) {}

private:
    // Must equal the number of names in kNomes, whose order also fixes the slots of funcoes_.
    static constexpr int kFuncoes = 15;
    void LoadDLLFunctions();
    void ReleaseDLLFunctions();
    void ResolveDLLFunction(int indice);
    // Uma das quinze, já resolvida; os argumentos seguem o número da sessão
    template <typename... P, typename... A>
    requires ArgumentosDe<const char*(P...), int, A...> std::string Chamar(
        const TFuncaoBiblioteca<const char*(P...)>& funcao, A... argumentos);
    // Calls a given pointer instead of a slot, for functions outside the fifteen.
    template <typename... P, typename... A>
    requires ArgumentosDe<const char*(P...), int, A...> std::string ChamarEm(
        const TFuncaoBiblioteca<const char*(P...)>& funcao, void* ponteiro, A... argumentos);

    TConvencao convencao_;
    // Loaded by the first ResolveDLLFunction and unloaded by ReleaseDLLFunctions.
    QLibrary biblioteca_;
    // One pointer per name in kNomes. Each is null until resolved and again after release.
    void* funcoes_[kFuncoes] = {};
};

// Uses stdcall, which differs from cdecl only on 32-bit Windows.
class TQuirSATDinamico_stdcall : public TQuirSATDinamico {
public:
    explicit TQuirSATDinamico_stdcall(TQuirSAT& dono) : TQuirSATDinamico(dono, TConvencao::stdcall_) {}
};

class TQuirSATDinamico_cdecl : public TQuirSATDinamico {
public:
    explicit TQuirSATDinamico_cdecl(TQuirSAT& dono) : TQuirSATDinamico(dono, TConvencao::cdecl_) {}
};

}  // namespace quir::sat
