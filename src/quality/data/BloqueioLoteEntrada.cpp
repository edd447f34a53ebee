/*
 * Writes blocks and releases of labels to the database, each with its history rows, and picks the
 * ticked labels out of an open list. The two operation functions copy their input into Valores and
 * run a Procedimento inside database.atomically, so a throw undoes the whole operation.
 * Identifiers travel through a helper list in the database, stored under a key that the statements
 * read as CHAVE. For a block or a release the list is filled first, then the rows are compared
 * with what the user saw, then written, and last the list is cleared. GravaDadosBloqueio changes
 * an existing block without those lists.
 */
#include "quality/data/BloqueioLoteEntrada.h"

#include "data/ChaveClausulaIn.h"
#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QDateTime>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace orbex::quality {

namespace {

const QString SavepointBloqueio = QStringLiteral("qc_bloqueio_lote_entrada");
const QString SavepointDocumento = QStringLiteral("qc_operacao_documento");
const QString SavepointDados = QStringLiteral("qc_grava_dados_bloqueio");

// The procedures' statements, sections of their resource file.
const SqlFile sql(QStringLiteral(":/quality/BloqueioLoteEntrada.sql"));

QString dataHora(const QVariant &valor)
{
    return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The values of a write, for the parameters each statement has.
struct Valores {
    // A number left at 0 is bound as 0, not as NULL, so a method that needs another value must set
    // it in its own bind step. Fields a statement has no parameter for are skipped.
    qint64 idSetorIndustria = 0, idMotivoBloqueio = 0, idBloqueioLoteEntrada = 0;
    double codigoEmpresa = 0;
    QString numeroDocumento, observacaoParecer, observacao;
    bool reanalise = false;   // a return analysed again: its block may be released already
    bool restrita = false;    // only the labels under ChaveClausulaIn::Devolucoes
};

class Procedimento {
public:
    // The meaning of ids depends on the method called: labels for bloqueia and liberaEtiquetas,
    // blocks for liberaBloqueios and gravaDocumento. One object serves one operation, inside its
    // transaction.
    Procedimento(db::Database &database, std::vector<qint64> ids, Valores valores)
        : m_database(database), m_ids(std::move(ids)), m_valores(std::move(valores))
    {
    }

    void bloqueia()
    {
        listaIds(ChaveClausulaIn::Etiquetas);
        travaEtiquetas(0);
        db::Query proximo(&m_database);
        proximo.setText(sql("ProximoBloqueio"));
        proximo.open();
        // One new block covers every label of the operation. Its number is taken only after the
        // labels passed the check, and it goes into both the block and the history rows.
        const qint64 idBloqueio = proximo.value(0, 0).toLongLong();
        executa(sql("InsereBloqueio"), [&](db::Query &q) {
            // Runs after bindValores and replaces the 0 it bound from Valores, where a new block
            // has no number yet.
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
        travaEtiquetas(1);
        executa(sql("InsereHistorico"), [&](db::Query &q) {
            q.param(QStringLiteral("BLOQUEADO")).setAsInteger(0);
            // The release rows carry no block number. Without this line the 0 from Valores would
            // be sent in place of NULL.
            q.param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")).setNull(db::FieldType::Integer);
            q.param(QStringLiteral("CHAVE")).setAsInteger(numero(ChaveClausulaIn::Etiquetas));
        });
        marcaEtiquetas(ChaveClausulaIn::Etiquetas, 0);
        ApagaClausulaIn(m_database, ChaveClausulaIn::Etiquetas);
    }

    // The blocks of `ids` released; with `etiquetas` (a return analysis) only
    // those of its boxes the block still holds. Returns the labels released.
    int liberaBloqueios(const std::optional<std::vector<qint64>> &etiquetas = std::nullopt)
    {
        listaIds(ChaveClausulaIn::Bloqueios);
        ApagaClausulaIn(m_database, ChaveClausulaIn::EtiquetasLiberadas);
        // No value means the whole block; a vector, even an empty one, limits the release to the
        // labels in it. An empty one therefore separates nothing and ends in the exception below.
        if (etiquetas) {
            ApagaClausulaIn(m_database, ChaveClausulaIn::Devolucoes);
            InsereClausulaIn(m_database, ChaveClausulaIn::Devolucoes, *etiquetas);
        }
        travaBloqueios();
        const auto chaves = [](db::Query &q) {
            if (db::Param *p = q.findParam(QStringLiteral("CHAVE")))
                p->setAsInteger(numero(ChaveClausulaIn::Bloqueios));
            q.param(QStringLiteral("CHAVE_LIBERADAS")).setAsInteger(numero(ChaveClausulaIn::EtiquetasLiberadas));
            if (db::Param *p = q.findParam(QStringLiteral("CHAVE_DEVOLUCOES")))
                p->setAsInteger(numero(ChaveClausulaIn::Devolucoes));
        };
        // The labels still held are listed under EtiquetasLiberadas before the block changes,
        // because the marks below work from that list. With 3 boxes chosen and 1 already freed, 2
        // are listed and 2 is returned. For a whole block 0 is no error.
        const qint64 liberadas = executa(sql("SeparaEtiquetasRetidas"), chaves);
        if (etiquetas && liberadas == 0)
            throw AlteradoPorOutroUsuario(QStringLiteral(
                "Nenhuma das etiquetas selecionadas continua bloqueada neste bloqueio: outro usuário já as liberou. "
                "Nada foi gravado; localize novamente."));
        executa(sql("LiberaBloqueios"), chave(ChaveClausulaIn::Bloqueios));
        executa(sql("InsereHistoricoBloqueios"), chaves);
        marcaEtiquetas(ChaveClausulaIn::EtiquetasLiberadas, 0);
        ApagaClausulaIn(m_database, ChaveClausulaIn::EtiquetasLiberadas);
        ApagaClausulaIn(m_database, ChaveClausulaIn::Bloqueios);
        if (etiquetas)
            ApagaClausulaIn(m_database, ChaveClausulaIn::Devolucoes);
        return int(liberadas);
    }

    // The save of an open block's texts.
    void gravaDocumento()
    {
        // No row changed may mean the block is gone or was released; the check then throws with
        // the reason. If it finds neither, the save goes on to the history.
        if (executa(sql("GravaDocumento"), {}) == 0) {
            listaIds(ChaveClausulaIn::Bloqueios);
            recusaBloqueiosAlterados(true);
            ApagaClausulaIn(m_database, ChaveClausulaIn::Bloqueios);
        }
        executa(sql("GravaHistoricoDocumento"), {});
    }

private:
    using Bind = std::function<void(db::Query &)>;

    // The operation's identifiers, alone under their key.
    void listaIds(ChaveClausulaIn chaveLista)
    {
        // Rows left under the key would become part of this operation, so the key is emptied
        // before the list is written.
        ApagaClausulaIn(m_database, chaveLista);
        InsereClausulaIn(m_database, chaveLista, m_ids);
    }

    static Bind chave(ChaveClausulaIn valor)
    {
        return [valor](db::Query &q) { q.param(QStringLiteral("CHAVE")).setAsInteger(numero(valor)); };
    }

    // On other engines the lock statements are skipped and only the comparison with the expected
    // state is run.
    bool travaLinhas() const { return m_database.engine() == db::Engine::PostgreSQL; }

    void trava(const char *secao, ChaveClausulaIn chaveLista)
    {
        db::Query q(&m_database);
        q.setText(sql(secao));
        chave(chaveLista)(q);
        // The rows read are not used: the statement is run for its locks. PostgreSQL holds row
        // locks until the transaction ends, so they outlive this query object.
        q.open();
    }

    // The labels of the key locked, and each still in the state `esperado`
    // (0 free, 1 blocked) in which the user listed it.
    void travaEtiquetas(int esperado)
    {
        // Locks come first: counted before them, a label could be changed by another session
        // between the count and the write.
        if (travaLinhas())
            trava("TravaEtiquetas", ChaveClausulaIn::Etiquetas);
        db::Query q(&m_database);
        q.setText(sql("EtiquetasAlteradas"));
        chave(ChaveClausulaIn::Etiquetas)(q);
        q.param(QStringLiteral("BLOQUEADO")).setAsInteger(esperado);
        q.open();
        const qint64 alteradas = q.value(0, 0).toLongLong();
        if (alteradas > 0)
            throw AlteradoPorOutroUsuario(
                QStringLiteral("%1 das etiquetas selecionadas já %2 por outro usuário desde a consulta. "
                               "Nada foi gravado; localize novamente.")
                    .arg(alteradas)
                    .arg(alteradas == 1 ? (esperado == 0 ? QStringLiteral("foi bloqueada") : QStringLiteral("foi liberada"))
                                        : (esperado == 0 ? QStringLiteral("foram bloqueadas")
                                                         : QStringLiteral("foram liberadas"))));
    }

    // The blocks of the key and the labels they ever held locked, and the
    // blocks still there and open (a return analysis: still there).
    void travaBloqueios()
    {
        if (travaLinhas()) {
            trava("TravaBloqueios", ChaveClausulaIn::Bloqueios);
            trava("TravaEtiquetasDosBloqueios", ChaveClausulaIn::Bloqueios);
        }
        recusaBloqueiosAlterados();
    }

    // Refuses the operation when a block of the key is gone or was released
    // meanwhile. A released block that still holds labels (a return analysed
    // in part) may be released further, unless the operation is a save of the
    // open block's texts (`soAbertos`); a further analysis of a return may
    // come back to it in any case.
    void recusaBloqueiosAlterados(bool soAbertos = false)
    {
        db::Query q(&m_database);
        q.setText(sql("BloqueiosAlterados"));
        chave(ChaveClausulaIn::Bloqueios)(q);
        q.open();
        QStringList alterados;
        // Each row is a block that is gone or released. Column 0 is its number, column 1 is null
        // when it no longer exists, columns 2 and 3 say who released it and when, and column 4 is
        // other than 0 while a further release is allowed.
        for (int row = 0; row < q.rowCount(); ++row) {
            const qint64 id = std::llround(q.asFloat(row, 0));
            // A released block is accepted only if soAbertos is false and either the operation is
            // a reanalysis or column 4 is not 0. With soAbertos even a block that still holds
            // labels is refused.
            if (q.isNull(row, 1))
                alterados << QStringLiteral("O bloqueio %1 não existe mais").arg(id);
            else if (soAbertos || (!m_valores.reanalise && q.value(row, 4).toInt() == 0))
                alterados << QStringLiteral("O bloqueio %1 já foi liberado por %2 em %3")
                                 .arg(id)
                                 .arg(q.value(row, 2).toString(), dataHora(q.value(row, 3)));
        }
        if (alterados.isEmpty())
            return;
        // Only the first block is described and the rest are counted: with 3 in the list the text
        // adds "e outros 2".
        const QString outros = alterados.size() > 1
            ? QStringLiteral(" (e outros %1 dos bloqueios selecionados)").arg(alterados.size() - 1)
            : QString();
        throw AlteradoPorOutroUsuario(alterados.first() + outros + QStringLiteral(". Nada foi gravado; localize novamente."));
    }

    void marcaEtiquetas(ChaveClausulaIn chaveLista, int bloqueado)
    {
        executa(sql("MarcaEtiquetas"), [&](db::Query &q) {
            q.param(QStringLiteral("BLOQUEADO")).setAsInteger(bloqueado);
            q.param(QStringLiteral("CHAVE")).setAsInteger(numero(chaveLista));
        });
    }

    // The write's values, for the parameters the statement has.
    void bindValores(db::Query &q) const
    {
        // One binder serves statements with different parameters, so a name the statement lacks is
        // passed over.
        const auto inteiro = [&q](const char *nome, qint64 valor) {
            if (db::Param *p = q.findParam(QLatin1String(nome)))
                p->setAsInteger(valor);
        };
        const auto texto = [&q](const char *nome, const QString &valor) {
            if (db::Param *p = q.findParam(QLatin1String(nome)))
                p->setAsStringOrNull(valor);
        };
        inteiro("ID_SETOR_INDUSTRIA", m_valores.idSetorIndustria);
        inteiro("ID_MOTIVO_BLOQUEIO", m_valores.idMotivoBloqueio);
        inteiro("ID_BLOQUEIO_LOTE_ENTRADA", m_valores.idBloqueioLoteEntrada);
        inteiro("REANALISE", m_valores.reanalise ? 1 : 0);
        inteiro("RESTRITA", m_valores.restrita ? 1 : 0);
        if (db::Param *p = q.findParam(QStringLiteral("CODIGO_EMPRESA")))
            p->setAsNumber(m_valores.codigoEmpresa);
        texto("NUMERO_DOCUMENTO", m_valores.numeroDocumento);
        texto("OBSERVACAO_PARECER", m_valores.observacaoParecer);
        texto("PARECER_DESBLOQUEIO", m_valores.observacaoParecer);
        texto("OBSERVACAO", m_valores.observacao);
    }

    // The text comes first because the parameters belong to it, then the common values, then bind,
    // which may overwrite them. The result is the number of rows changed, which gravaDocumento and
    // liberaBloqueios test for 0.
    qint64 executa(const QString &texto, const Bind &bind)
    {
        db::Query q(&m_database);
        q.setText(texto);
        bindValores(q);
        if (bind)
            bind(q);
        return q.execSql();
    }

    db::Database &m_database;
    const std::vector<qint64> m_ids;
    const Valores m_valores;
};

// An absent identifier must become NULL and not 0, which would be sent as a real number.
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
    Valores valores;
    valores.idSetorIndustria = operacao.idSetorIndustria;
    valores.idMotivoBloqueio = operacao.idMotivoBloqueio;
    valores.codigoEmpresa = operacao.codigoEmpresa;
    valores.numeroDocumento = operacao.numeroDocumento;
    valores.observacaoParecer = operacao.observacaoParecer;
    database.atomically(SavepointBloqueio, [&] {
        Procedimento procedimento(database, operacao.ids, valores);
        // Anything other than B is a release. tipoOperacaoDocumento then decides: 0 frees the
        // listed labels, another value takes ids as block numbers and frees what those blocks
        // hold.
        if (operacao.tipoOperacao == QLatin1String("B"))
            procedimento.bloqueia();
        else if (operacao.tipoOperacaoDocumento == 0)
            procedimento.liberaEtiquetas();
        else
            procedimento.liberaBloqueios();
    });
}

int ExecutaOperacaoDocumento(db::Database &database, const OperacaoDocumento &operacao)
{
    Valores valores;
    valores.idBloqueioLoteEntrada = operacao.idBloqueioLoteEntrada;
    valores.idSetorIndustria = operacao.idSetorIndustria;
    valores.idMotivoBloqueio = operacao.idMotivoBloqueio;
    valores.numeroDocumento = operacao.numeroDocumento;
    valores.observacao = operacao.observacao;
    valores.observacaoParecer = operacao.parecerDesbloqueio;
    // Given labels, even an empty vector, mark both a reanalysis and a restricted release, so a
    // block released in part before is not refused.
    valores.reanalise = operacao.etiquetas.has_value();
    valores.restrita = operacao.etiquetas.has_value();
    int liberadas = 0;
    database.atomically(SavepointDocumento, [&] {
        Procedimento procedimento(database, {operacao.idBloqueioLoteEntrada}, valores);
        if (operacao.tipoOperacao == QLatin1String("D"))
            liberadas = procedimento.liberaBloqueios(operacao.etiquetas);
        else
            procedimento.gravaDocumento();
    });
    return liberadas;
}

// No value and an empty vector differ: the first means a ticked row has a status that forbids the
// operation, the second that nothing is ticked.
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
        // One unsuitable row voids the whole list, so a block is not made from a part of the
        // selection. UpperAscii lets Produzida match PRODUZIDA. A release skips the test.
        if (operacao != QLatin1String("D") && !permitidos.contains(UpperAscii(q.value(row, status).toString())))
            return std::nullopt;
        ids.push_back(std::llround(q.asFloat(row, id)));
    }
    return ids;
}

void GravaDadosBloqueio(db::Database &database, const DadosBloqueio &dados)
{
    // Used for both statements, which must therefore have the same five parameters: q.param is
    // called without the check for absence that bindValores makes.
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
