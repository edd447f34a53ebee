/*
 * Runs one block or release as a fixed series of SQL statements inside a savepoint, and picks the
 * ticked labels such an operation may take. The entry function chooses one of three sequences from
 * the operation's two type fields. Each sequence sends its statements through one helper, which
 * fills in the dialog's values first and the step's own keys after them. Labels and blocks reach
 * the statements through numbered key lists that the caller has to fill beforehand. In every
 * sequence the history rows are written before the labels' flags change.
 */
#include "quality/BloqueioLoteEntrada.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Database.h"
#include "db/Query.h"

#include <functional>

namespace orbex::quality {

namespace {

// IN-list keys: the ticked labels, the ticked blocks, and the labels a
// release of blocks frees, kept apart while the release runs so that its
// history rows and its flags name the same labels.
constexpr int ChaveEtiquetas = 1;
constexpr int ChaveBloqueios = 9;
constexpr int ChaveEtiquetasLiberadas = -9;

const QString Savepoint = QStringLiteral("qc_bloqueio_lote_entrada");

// The procedure's statements, sections of its resource file.
QString sql(const char *name)
{
    return sqlResource(QStringLiteral(":/quality/BloqueioLoteEntrada.sql"), QLatin1String(name));
}

// An empty text is NULL, as on the product's server.
void bindText(db::Param &param, const QString &text)
{
    if (text.isEmpty())
        param.setNull(db::FieldType::String);
    else
        param.setAsString(text);
}

// Holds references to the connection and the operation, so both must outlive it. Its public
// methods open no transaction of their own and rely on being called inside the savepoint.
class Procedimento {
public:
    Procedimento(db::Database &database, const OperacaoBloqueio &operacao)
        : m_database(database), m_operacao(operacao)
    {
    }

    void bloqueia()
    {
        // The id is fetched before the insert because the block row and the history rows of its
        // labels must carry the same one.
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
            q.param(QStringLiteral("CHAVE")).setAsInteger(ChaveEtiquetas);
        });
        marcaEtiquetas(ChaveEtiquetas, 1);
    }

    void liberaEtiquetas()
    {
        executa(sql("InsereHistorico"), [&](db::Query &q) {
            q.param(QStringLiteral("BLOQUEADO")).setAsInteger(0);
            // The same history statement serves blocks and releases; a release by label names no
            // block, so the parameter gets a typed NULL.
            q.param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).setNull(db::FieldType::Integer);
            q.param(QStringLiteral("CHAVE")).setAsInteger(ChaveEtiquetas);
        });
        marcaEtiquetas(ChaveEtiquetas, 0);
    }

    void liberaBloqueios()
    {
        executa(sql("LiberaBloqueios"), chave(ChaveBloqueios));
        const auto chaves = [](db::Query &q) {
            // The binder is shared by two statements, so CHAVE is looked up first and passed over
            // where a statement lacks it; CHAVE_LIBERADAS is expected in both.
            if (db::Param *p = q.findParam(QStringLiteral("CHAVE")))
                p->setAsInteger(ChaveBloqueios);
            q.param(QStringLiteral("CHAVE_LIBERADAS")).setAsInteger(ChaveEtiquetasLiberadas);
        };
        // Must run before the history insert: a label counts as held while its latest history row
        // is the block's, and the release rows added next would change that answer.
        executa(sql("SeparaEtiquetasRetidas"), chaves);
        executa(sql("InsereHistoricoBloqueios"), chaves);
        marcaEtiquetas(ChaveEtiquetasLiberadas, 0);
        // Empties the working key, so that these labels are not still listed when the next release
        // runs.
        executa(sql("ApagaChave"), chave(ChaveEtiquetasLiberadas));
    }

private:
    using Bind = std::function<void(db::Query &)>;

    static Bind chave(int valor)
    {
        // The value is captured by copy because the returned function is used after this call has
        // ended.
        return [valor](db::Query &q) { q.param(QStringLiteral("CHAVE")).setAsInteger(valor); };
    }

    void marcaEtiquetas(int chaveLista, int bloqueado)
    {
        executa(sql("MarcaEtiquetas"), [&](db::Query &q) {
            q.param(QStringLiteral("BLOQUEADO")).setAsInteger(bloqueado);
            q.param(QStringLiteral("CHAVE")).setAsInteger(chaveLista);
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
            bindText(*p, m_operacao.numeroDocumento);
        if (db::Param *p = q.findParam(QStringLiteral("OBSERVACAO_PARECER")))
            bindText(*p, m_operacao.observacaoParecer);
    }

    void executa(const QString &sql, const Bind &bind)
    {
        // The step's own binder runs after the dialog's values, so it wins where both set the same
        // parameter.
        db::Query q(&m_database);
        q.setText(sql);
        bindOperacao(q);
        bind(q);
        q.execSql();
    }

    db::Database &m_database;
    const OperacaoBloqueio &m_operacao;
};

} // namespace

void ExecutaBloqueioDesbloqueio(db::Database &database, const OperacaoBloqueio &operacao)
{
    database.atomically(Savepoint, [&] {
        Procedimento procedimento(database, operacao);
        // "B" decides alone, whatever the document type. Otherwise "D" with type 0 releases the
        // labels of key 1, and "D" with type 1 releases the blocks of key 9.
        if (operacao.tipoOperacao == QLatin1String("B"))
            procedimento.bloqueia();
        else if (operacao.tipoOperacaoDocumento == 0)
            procedimento.liberaEtiquetas();
        else
            procedimento.liberaBloqueios();
    });
}

std::optional<std::vector<double>> EtiquetasDaOperacao(const db::Query &loteEntrada, const QString &operacao)
{
    const db::Query &q = loteEntrada;
    const int selecionado = q.fieldIndex(QStringLiteral("SELECIONADO"));
    const int status = q.fieldIndex(QStringLiteral("STATUS"));
    const int id = q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
    static const QStringList permitidos{QStringLiteral("PRODUZIDA"), QStringLiteral("DEVOLVIDA"),
                                        QStringLiteral("RECEPCIONADA")};
    std::vector<double> ids;
    for (int row = 0; row < q.rowCount(); ++row) {
        if (q.asFloat(row, selecionado) != 1)
            continue;
        // With ticked rows 7 (Produzida) and 9 (another status), "B" gives nullopt although 7
        // would pass, while "D" skips the status test and gives {7, 9}.
        if (operacao != QLatin1String("D") && !permitidos.contains(UpperAscii(q.value(row, status).toString())))
            return std::nullopt;
        ids.push_back(q.asFloat(row, id));
    }
    // With nothing ticked this is an empty list, not nullopt, so the caller can tell the two cases
    // apart.
    return ids;
}

} // namespace orbex::quality
