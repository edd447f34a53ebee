#include "quality/data/BloqueioLoteEntrada.h"

#include "data/ChaveClausulaIn.h"
#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Database.h"
#include "db/Query.h"

#include <cmath>
#include <functional>
#include <stdexcept>

namespace orbex::quality {

namespace {

const QString SavepointBloqueio = QStringLiteral("qc_bloqueio_lote_entrada");
const QString SavepointDados = QStringLiteral("qc_grava_dados_bloqueio");

// The procedures' statements, sections of their resource file.
const SqlFile sql(QStringLiteral(":/quality/BloqueioLoteEntrada.sql"));

class Procedimento {
public:
    Procedimento(db::Database &database, const OperacaoBloqueio &operacao)
        : m_database(database), m_operacao(operacao)
    {
    }

    void bloqueia()
    {
        listaIds(ChaveClausulaIn::Etiquetas);
        db::Query proximo(&m_database);
        proximo.setText(sql("ProximoBloqueio"));
        proximo.open();
        const qint64 idBloqueio = proximo.value(0, 0).toLongLong();
        executa(sql("InsereBloqueio"), [&](db::Query &q) {
            q.param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).setAsInteger(idBloqueio);
        });
        executa(sql("InsereHistorico"), [&](db::Query &q) {
            q.param(QStringLiteral("BLOQUEADO")).setAsInteger(1);
            q.param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).setAsInteger(idBloqueio);
            q.param(QStringLiteral("CHAVE")).setAsInteger(numero(ChaveClausulaIn::Etiquetas));
        });
        marcaEtiquetas(ChaveClausulaIn::Etiquetas, 1);
        ApagaClausulaIn(m_database, ChaveClausulaIn::Etiquetas);
    }

    void liberaEtiquetas()
    {
        listaIds(ChaveClausulaIn::Etiquetas);
        executa(sql("InsereHistorico"), [&](db::Query &q) {
            q.param(QStringLiteral("BLOQUEADO")).setAsInteger(0);
            q.param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).setNull(db::FieldType::Integer);
            q.param(QStringLiteral("CHAVE")).setAsInteger(numero(ChaveClausulaIn::Etiquetas));
        });
        marcaEtiquetas(ChaveClausulaIn::Etiquetas, 0);
        ApagaClausulaIn(m_database, ChaveClausulaIn::Etiquetas);
    }

    void liberaBloqueios()
    {
        listaIds(ChaveClausulaIn::Bloqueios);
        ApagaClausulaIn(m_database, ChaveClausulaIn::EtiquetasLiberadas);
        executa(sql("LiberaBloqueios"), chave(ChaveClausulaIn::Bloqueios));
        const auto chaves = [](db::Query &q) {
            if (db::Param *p = q.findParam(QStringLiteral("CHAVE")))
                p->setAsInteger(numero(ChaveClausulaIn::Bloqueios));
            q.param(QStringLiteral("CHAVE_LIBERADAS")).setAsInteger(numero(ChaveClausulaIn::EtiquetasLiberadas));
        };
        executa(sql("SeparaEtiquetasRetidas"), chaves);
        executa(sql("InsereHistoricoBloqueios"), chaves);
        marcaEtiquetas(ChaveClausulaIn::EtiquetasLiberadas, 0);
        ApagaClausulaIn(m_database, ChaveClausulaIn::EtiquetasLiberadas);
        ApagaClausulaIn(m_database, ChaveClausulaIn::Bloqueios);
    }

private:
    using Bind = std::function<void(db::Query &)>;

    // The operation's identifiers, alone under their key.
    void listaIds(ChaveClausulaIn chaveLista)
    {
        ApagaClausulaIn(m_database, chaveLista);
        InsereClausulaIn(m_database, chaveLista, m_operacao.ids);
    }

    static Bind chave(ChaveClausulaIn valor)
    {
        return [valor](db::Query &q) { q.param(QStringLiteral("CHAVE")).setAsInteger(numero(valor)); };
    }

    void marcaEtiquetas(ChaveClausulaIn chaveLista, int bloqueado)
    {
        executa(sql("MarcaEtiquetas"), [&](db::Query &q) {
            q.param(QStringLiteral("BLOQUEADO")).setAsInteger(bloqueado);
            q.param(QStringLiteral("CHAVE")).setAsInteger(numero(chaveLista));
        });
    }

    // The dialog's values, for the parameters the statement has.
    void bindOperacao(db::Query &q) const
    {
        if (db::Param *p = q.findParam(QStringLiteral("ID_SETOR_INDUSTRIA")))
            p->setAsInteger(m_operacao.idSetorIndustria);
        if (db::Param *p = q.findParam(QStringLiteral("ID_MOTIVO_BLOQUEIO")))
            p->setAsInteger(m_operacao.idMotivoBloqueio);
        if (db::Param *p = q.findParam(QStringLiteral("CODIGO_EMPRESA")))
            p->setAsFloat(m_operacao.codigoEmpresa);
        if (db::Param *p = q.findParam(QStringLiteral("NUMERO_DOCUMENTO")))
            p->setAsStringOrNull(m_operacao.numeroDocumento);
        if (db::Param *p = q.findParam(QStringLiteral("OBSERVACAO_PARECER")))
            p->setAsStringOrNull(m_operacao.observacaoParecer);
    }

    void executa(const QString &sql, const Bind &bind)
    {
        db::Query q(&m_database);
        q.setText(sql);
        bindOperacao(q);
        bind(q);
        q.execSql();
    }

    db::Database &m_database;
    const OperacaoBloqueio &m_operacao;
};

void bindOpcional(db::Param &param, const std::optional<qint64> &valor)
{
    if (valor)
        param.setAsInteger(*valor);
    else
        param.setNull(db::FieldType::Integer);
}

} // namespace

void ExecutaBloqueioDesbloqueio(db::Database &database, const OperacaoBloqueio &operacao)
{
    database.atomically(SavepointBloqueio, [&] {
        Procedimento procedimento(database, operacao);
        if (operacao.tipoOperacao == QLatin1String("B"))
            procedimento.bloqueia();
        else if (operacao.tipoOperacaoDocumento == 0)
            procedimento.liberaEtiquetas();
        else
            procedimento.liberaBloqueios();
    });
}

std::optional<std::vector<qint64>> EtiquetasDaOperacao(const db::Query &loteEntrada, const QString &operacao)
{
    const db::Query &q = loteEntrada;
    const int selecionado = q.fieldIndex(QStringLiteral("SELECIONADO"));
    const int status = q.fieldIndex(QStringLiteral("STATUS"));
    const int id = q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
    static const QStringList permitidos{QStringLiteral("PRODUZIDA"), QStringLiteral("DEVOLVIDA"),
                                        QStringLiteral("RECEPCIONADA")};
    std::vector<qint64> ids;
    for (int row = 0; row < q.rowCount(); ++row) {
        if (q.asFloat(row, selecionado) != 1)
            continue;
        if (operacao != QLatin1String("D") && !permitidos.contains(UpperAscii(q.value(row, status).toString())))
            return std::nullopt;
        ids.push_back(std::llround(q.asFloat(row, id)));
    }
    return ids;
}

void GravaDadosBloqueio(db::Database &database, const DadosBloqueio &dados)
{
    const auto bind = [&dados](db::Query &q) {
        bindOpcional(q.param(QStringLiteral("ID_SETOR_INDUSTRIA")), dados.idSetorIndustria);
        bindOpcional(q.param(QStringLiteral("ID_MOTIVO_BLOQUEIO")), dados.idMotivoBloqueio);
        q.param(QStringLiteral("NUMERO_DOCUMENTO")).setAsString(dados.numeroDocumento);
        q.param(QStringLiteral("OBSERVACAO")).setAsStringOrNull(dados.observacao);
        q.param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).setAsInteger(dados.idBloqueioLoteEntrada);
    };
    database.atomically(SavepointDados, [&] {
        db::Query bloqueio(&database);
        bloqueio.setText(sql("GravaBloqueio"));
        bind(bloqueio);
        // A block that is gone would otherwise make a save that wrote nothing look done.
        if (bloqueio.execSql() == 0)
            throw std::runtime_error("Bloqueio não encontrado.");
        db::Query historico(&database);
        historico.setText(sql("GravaHistorico"));
        bind(historico);
        historico.execSql();
    });
}

} // namespace orbex::quality
