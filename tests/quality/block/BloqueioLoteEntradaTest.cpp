// The block writes on both engines - the block / release procedure and the
// save of a block's details: what each branch writes, which labels a release
// of blocks frees, the identifiers handed in as the only ones and the IN-list
// left empty, and all or nothing at every statement, with and without a
// transaction of the caller's.
#include "BlockTestSupport.h"

#include "db/DatabaseError.h"
#include "quality/data/BloqueioLoteEntrada.h"

#include <QDateTime>
#include <functional>

namespace {

using namespace orbex;
using quality::DadosBloqueio;
using quality::AlteradoPorOutroUsuario;
using quality::ExecutaBloqueioDesbloqueio;
using quality::ExecutaOperacaoDocumento;
using quality::OperacaoDocumento;
using quality::GravaDadosBloqueio;
using quality::OperacaoBloqueio;
using test::PlantFixture;
using test::bloqueio;
using test::liberacao;
using test::liberacaoDocumento;

class BloqueioLoteEntrada : public test::BlockTest {
protected:
    QList<QVariantList> rows(const QString &sql)
    {
        db::Query query(&db());
        query.setText(sql);
        query.open();
        QList<QVariantList> result;
        for (int row = 0; row < query.rowCount(); ++row) {
            QVariantList values;
            for (int column = 0; column < query.fieldCount(); ++column)
                values << query.value(row, column);
            result << values;
        }
        return result;
    }

    // History rows of the labels, in identifier order: label, BLOQUEADO, block, document.
    QList<QVariantList> historico(const QString &where)
    {
        QList<QVariantList> result = rows(
            QStringLiteral("SELECT ID_LOTE_ENTRADA, BLOQUEADO, ID_BLOQUEIO_LOTE_ENTRADA, NUMERO_DOCUMENTO, "
                           "ID_MOTIVO_BLOQUEIO, OBSERVACAO_PARECER FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE ")
            + where + QStringLiteral(" ORDER BY ID_HIST_BLOQUEIO_LOTE_ENTRADA"));
        for (QVariantList &row : result)
            for (QVariant &value : row)
                if (!value.isNull() && value.canConvert<qint64>() && value.typeId() != QMetaType::QString)
                    value = value.toLongLong();
        return result;
    }
};

QVariant id(qint64 v) { return QVariant(v); }

TEST_P(BloqueioLoteEntrada, BlockingThreeLabelsMakesOneBlockAndAHistoryRowEachInOneCommit)
{
    const qint64 a = fx->label(), b = fx->label(), c = fx->label(), livre = fx->label();
    ExecutaBloqueioDesbloqueio(db(), bloqueio({c, a, b}));
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(linhasClausulaIn(), 0);

    const QList<QVariantList> blocos = rows(QStringLiteral(
        "SELECT ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, "
        "OBSERVACAO, CASE WHEN USUARIO_BLOQUEIO = db_user() THEN 1 ELSE 0 END, "
        "CASE WHEN DATA_BLOQUEIO IS NULL THEN 0 ELSE 1 END, PARECER_DESBLOQUEIO, DATA_DESBLOQUEIO "
        "FROM BLOQUEIO_LOTE_ENTRADA"));
    ASSERT_EQ(blocos.size(), 1);
    const qint64 bloco = blocos[0][0].toLongLong();
    EXPECT_EQ(blocos[0][1].toInt(), PlantFixture::Empresa);
    EXPECT_EQ(blocos[0][2].toInt(), PlantFixture::Setor);
    EXPECT_EQ(blocos[0][3].toInt(), PlantFixture::MotivoBloqueio);
    EXPECT_EQ(blocos[0][4].toString(), QStringLiteral("NF 4711"));
    EXPECT_EQ(blocos[0][5].toString(), QStringLiteral("Amostra com suspeita de contaminação"));
    EXPECT_EQ(blocos[0][6].toInt(), 1);
    EXPECT_EQ(blocos[0][7].toInt(), 1);
    EXPECT_TRUE(blocos[0][8].isNull());
    EXPECT_TRUE(blocos[0][9].isNull());

    const QVariant doc(QStringLiteral("NF 4711")), obs(QStringLiteral("Amostra com suspeita de contaminação"));
    const QVariant motivo = id(PlantFixture::MotivoBloqueio);
    // Identifiers follow the labels' order.
    EXPECT_EQ(historico(QStringLiteral("1 = 1")), (QList<QVariantList>{{id(a), id(1), id(bloco), doc, motivo, obs},
                                                                       {id(b), id(1), id(bloco), doc, motivo, obs},
                                                                       {id(c), id(1), id(bloco), doc, motivo, obs}}));
    EXPECT_EQ(test::count(db(), QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE USUARIO = db_user() "
                                               "AND DATA_OPERACAO IS NOT NULL")),
              3);
    EXPECT_EQ(flags({a, b, c, livre}), (std::vector<int>{1, 1, 1, 0}));
    // Committed: another session sees it all.
    auto other = server->another(QStringLiteral("Other"));
    EXPECT_EQ(test::count(*other, QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1")), 3);
}

TEST_P(BloqueioLoteEntrada, ReleasingLabelsWritesReleaseRowsWithoutABlockAndLeavesTheBlockOpen)
{
    const qint64 a = fx->label(), b = fx->label(), c = fx->label();
    const qint64 bloco = fx->block({a, b, c});
    ExecutaBloqueioDesbloqueio(db(), liberacao(0, {a, b}));

    const QVariant nulo = QVariant(QMetaType(QMetaType::LongLong));
    const QVariant semTexto = QVariant(QMetaType(QMetaType::QString));
    const QVariant motivo = id(PlantFixture::MotivoDesbloqueio), obs(QStringLiteral("Laudo negativo, produto liberado"));
    const QList<QVariantList> liberadas = historico(QStringLiteral("BLOQUEADO = 0"));
    ASSERT_EQ(liberadas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(liberadas[i][0], id(i == 0 ? a : b));
        EXPECT_TRUE(liberadas[i][2].isNull());   // no block
        EXPECT_TRUE(liberadas[i][3].isNull());   // the empty document number
        EXPECT_EQ(liberadas[i][4], motivo);
        EXPECT_EQ(liberadas[i][5], obs);
    }
    EXPECT_EQ(flags({a, b, c}), (std::vector<int>{0, 0, 1}));
    // The block row is the blocked-documents tab's to release, even once
    // its last label went singly.
    ExecutaBloqueioDesbloqueio(db(), liberacao(0, {c}));
    EXPECT_EQ(flags({a, b, c}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(linhasClausulaIn(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID_BLOQUEIO_LOTE_ENTRADA, ID_MOTIVO_BLOQUEIO, "
                                  "CASE WHEN DATA_DESBLOQUEIO IS NULL THEN 0 ELSE 1 END FROM BLOQUEIO_LOTE_ENTRADA"))
                  .at(0),
              (QVariantList{bloco, PlantFixture::MotivoBloqueio, 0}));
}

TEST_P(BloqueioLoteEntrada, ReleasingBlocksFreesOnlyTheLabelsTheyStillHoldAndOnlyOnce)
{
    const qint64 solta = fx->label(), reBloqueada = fx->label(), c = fx->label(), d = fx->label(), outra = fx->label();
    // Released singly, or released and blocked again by another block, all
    // in the block's second: rows of equal date are told apart by their
    // identifiers.
    const QDateTime t(QDate(2026, 12, 5), QTime(10, 30));
    const qint64 bloco = fx->block({d, c, solta, reBloqueada}, QStringLiteral("DOC-1"), t);
    fx->releaseLabel(solta, t);
    fx->releaseLabel(reBloqueada, t);
    const qint64 outroBloco = fx->block({reBloqueada, outra}, QStringLiteral("DOC-2"), t);

    ExecutaBloqueioDesbloqueio(db(), liberacao(1, {bloco}));
    EXPECT_EQ(linhasClausulaIn(), 0);

    const QVariant doc(QStringLiteral("DOC-1")), motivo = id(PlantFixture::MotivoDesbloqueio),
        obs(QStringLiteral("Laudo negativo, produto liberado"));
    EXPECT_EQ(historico(QStringLiteral("BLOQUEADO = 0 AND ID_BLOQUEIO_LOTE_ENTRADA IS NOT NULL")),
              (QList<QVariantList>{{id(c), id(0), id(bloco), doc, motivo, obs}, {id(d), id(0), id(bloco), doc, motivo, obs}}));
    EXPECT_EQ(flags({solta, reBloqueada, c, d, outra}), (std::vector<int>{0, 1, 0, 0, 1}));
    const QString blocos = QStringLiteral(
        "SELECT ID_BLOQUEIO_LOTE_ENTRADA, ID_MOTIVO_BLOQUEIO, PARECER_DESBLOQUEIO, USUARIO_DESBLOQUEIO, "
        "NUMERO_DOCUMENTO, CASE WHEN DATA_DESBLOQUEIO IS NULL THEN 0 ELSE 1 END "
        "FROM BLOQUEIO_LOTE_ENTRADA ORDER BY ID_BLOQUEIO_LOTE_ENTRADA");
    const QList<QVariantList> liberados = rows(blocos);
    ASSERT_EQ(liberados.size(), 2);
    EXPECT_EQ(liberados[0], (QVariantList{bloco, PlantFixture::MotivoDesbloqueio, obs,
                                          test::scalar(db(), QStringLiteral("SELECT db_user()")), doc, 1}));
    EXPECT_EQ(liberados[1][0].toLongLong(), outroBloco);
    EXPECT_EQ(liberados[1][5].toInt(), 0);

    // A second release (another user who listed the block before) is told
    // who released it and when, and writes nothing.
    db().executeDirect(QStringLiteral("UPDATE BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = '2026-12-07 08:00:00', "
                                      "USUARIO_DESBLOQUEIO = 'MARIA' WHERE DATA_DESBLOQUEIO IS NOT NULL"));
    const QStringList antes = snapshot();
    try {
        ExecutaBloqueioDesbloqueio(db(), liberacao(1, {outroBloco, bloco}));
        ADD_FAILURE() << "a released block was released again";
    } catch (const quality::AlteradoPorOutroUsuario &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O bloqueio %1 já foi liberado por MARIA em 07/12/2026 08:00:00. "
                                              "Nada foi gravado; localize novamente.")
                                   .arg(bloco));
    }
    EXPECT_EQ(snapshot(), antes);
}

// The identifiers handed in are the only ones: rows an earlier operation
// left under the branch's key (or, releasing blocks, under the procedure's
// own) are dropped, not misread, and the keys are left empty; a key of
// another operation is not the procedure's to touch.
TEST_P(BloqueioLoteEntrada, OnlyTheIdentifiersHandedInAreTakenAndTheKeysAreLeftEmpty)
{
    // A label's flag and history rows, or a block's history rows and release date.
    const auto estado = [&](ChaveClausulaIn chave, qint64 id) {
        const QString sql = chave == ChaveClausulaIn::Bloqueios
            ? QStringLiteral("SELECT COUNT(*) || ':' || MAX(CASE WHEN B.DATA_DESBLOQUEIO IS NULL THEN 0 ELSE 1 END) "
                             "FROM HIST_BLOQUEIO_LOTE_ENTRADA H JOIN BLOQUEIO_LOTE_ENTRADA B "
                             "ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA WHERE B.ID_BLOQUEIO_LOTE_ENTRADA = %1")
            : QStringLiteral("SELECT COUNT(*) || ':' || MAX(L.BLOQUEADO) FROM LOTE_ENTRADA L "
                             "LEFT JOIN HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA "
                             "WHERE L.ID_LOTE_ENTRADA = %1");
        return test::scalar(db(), sql.arg(id)).toString();
    };
    const struct {
        const char *nome;
        ChaveClausulaIn chave;
        std::function<OperacaoBloqueio(qint64 etiqueta)> operacao;
        std::function<qint64()> alheio;   // of the key's kind, listed there by an earlier operation
    } casos[] = {
        {"bloqueio", ChaveClausulaIn::Etiquetas, [](qint64 e) { return bloqueio({e}); }, [&] { return fx->label(); }},
        {"etiquetas", ChaveClausulaIn::Etiquetas, [&](qint64 e) { fx->block({e}); return liberacao(0, {e}); },
         [&] { const qint64 l = fx->label(); fx->block({l}); return l; }},
        {"bloqueios", ChaveClausulaIn::Bloqueios, [&](qint64 e) { return liberacao(1, {fx->block({e})}); },
         [&] { return fx->block({fx->label()}); }},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qint64 etiqueta = fx->label();
        const OperacaoBloqueio op = caso.operacao(etiqueta);
        const qint64 alheio = caso.alheio(), retida = fx->label();
        fx->block({retida});
        lista(caso.chave, {alheio});
        lista(ChaveClausulaIn::EtiquetasLiberadas, {retida});
        lista(ChaveClausulaIn::Devolucoes, {etiqueta});
        const QString alheioAntes = estado(caso.chave, alheio), retidaAntes = estado(ChaveClausulaIn::Etiquetas, retida);

        ExecutaBloqueioDesbloqueio(db(), op);

        EXPECT_EQ(flags({etiqueta}), (std::vector<int>{op.tipoOperacao == QLatin1String("B") ? 1 : 0}));
        EXPECT_EQ(estado(caso.chave, alheio), alheioAntes);
        EXPECT_EQ(estado(ChaveClausulaIn::Etiquetas, retida), retidaAntes);
        const auto linhas = [&](ChaveClausulaIn chave) {
            return test::count(db(), QStringLiteral("SELECT COUNT(*) FROM CLAUSULA_IN WHERE CHAVE = %1").arg(numero(chave)));
        };
        EXPECT_EQ(linhas(caso.chave), 0);
        if (caso.chave == ChaveClausulaIn::Bloqueios) {
            EXPECT_EQ(linhas(ChaveClausulaIn::EtiquetasLiberadas), 0);
        }
        EXPECT_EQ(linhas(ChaveClausulaIn::Devolucoes), 1);
        for (ChaveClausulaIn chave : {ChaveClausulaIn::EtiquetasLiberadas, ChaveClausulaIn::Devolucoes})
            ApagaClausulaIn(db(), chave);
    }
}

// Each write, failing at each of its statements in turn until it runs
// through: every failure leaves the tables (the IN-list included) as they
// were, and a transaction the caller had open stays usable.
TEST_P(BloqueioLoteEntrada, AFailureAtAnyStatementLeavesEveryTableUnchanged)
{
    struct Ramo {
        const char *nome;
        std::function<std::function<void()>()> prepara;
    };
    const auto procedimento = [&](const OperacaoBloqueio &op) -> std::function<void()> {
        return [this, op] { ExecutaBloqueioDesbloqueio(db(), op); };
    };
    const std::vector<Ramo> ramos = {
        {"bloqueio", [&] { return procedimento(bloqueio({fx->label(), fx->label()})); }},
        {"etiquetas", [&] {
             const qint64 a = fx->label(), b = fx->label();
             fx->block({a, b});
             return procedimento(liberacao(0, {a, b}));
         }},
        {"bloqueios", [&] {
             const qint64 a = fx->label(), b = fx->label();
             return procedimento(liberacao(1, {fx->block({a}), fx->block({b})}));
         }},
        {"documento", [&]() -> std::function<void()> {
             const OperacaoDocumento op = liberacaoDocumento(fx->block({fx->label(), fx->label()}));
             return [this, op] { ExecutaOperacaoDocumento(db(), op); };
         }},
        {"devolucao", [&]() -> std::function<void()> {
             const qint64 a = fx->label(), b = fx->label();
             const OperacaoDocumento op = liberacaoDocumento(fx->block({a, b, fx->label()}), std::vector<qint64>{a, b});
             return [this, op] { ExecutaOperacaoDocumento(db(), op); };
         }},
        {"grava", [&]() -> std::function<void()> {
             OperacaoDocumento op = liberacaoDocumento(fx->block({fx->label(), fx->label()}));
             op.tipoOperacao = QStringLiteral("G");
             op.observacao = QStringLiteral("Aguardando laudo");
             return [this, op] { ExecutaOperacaoDocumento(db(), op); };
         }},
        {"dados", [&]() -> std::function<void()> {
             const qint64 a = fx->label(), b = fx->label();
             const qint64 bloco = fx->block({a, b});
             fx->releaseLabel(b, QDateTime(QDate(2026, 12, 6), QTime(9, 0)));
             DadosBloqueio dados{PlantFixture::Setor, PlantFixture::MotivoBloqueio, QStringLiteral("NF 8"),
                                 QString(), bloco};
             return [this, dados] { GravaDadosBloqueio(db(), dados); };
         }},
    };
    for (const Ramo &ramo : ramos) {
        for (const bool transacaoExterna : {false, true}) {
            SCOPED_TRACE(std::string(ramo.nome) + (transacaoExterna ? " inside a transaction" : ""));
            const std::function<void()> escreve = ramo.prepara();
            int n = 1;
            for (;; ++n) {
                ASSERT_LT(n, 20);
                const QStringList antes = snapshot();
                if (transacaoExterna)
                    db().startTransaction();
                db().failAtStatement(n, QStringLiteral("falha simulada"));
                bool falhou = false;
                try {
                    escreve();
                } catch (const db::DatabaseError &e) {
                    EXPECT_EQ(e.message(), QStringLiteral("falha simulada"));
                    falhou = true;
                }
                db().failAtStatement(0);
                EXPECT_EQ(db().inTransaction(), transacaoExterna);
                if (transacaoExterna)
                    db().commit();
                if (!falhou) {
                    EXPECT_NE(snapshot(), antes);
                    break;
                }
                EXPECT_EQ(snapshot(), antes) << "failing at statement " << n;
            }
            EXPECT_GE(n, 2);
        }
    }
}

// A failure of the engine itself (here a sector that does not exist) inside
// the caller's transaction: on PostgreSQL it aborts the transaction, which the
// savepoint brings back.
TEST_P(BloqueioLoteEntrada, AnEngineFailureInsideTheCallersTransactionUndoesOnlyTheProcedure)
{
    const qint64 etiqueta = fx->label(), bloco = fx->block({fx->label()});
    const std::function<void()> escritas[] = {
        [&] {
            OperacaoBloqueio op = bloqueio({etiqueta});
            op.idSetorIndustria = 999;
            ExecutaBloqueioDesbloqueio(db(), op);
        },
        [&] { GravaDadosBloqueio(db(), {999, PlantFixture::MotivoBloqueio, QStringLiteral("NF 8"), QString(), bloco}); },
    };
    for (const auto &escreve : escritas) {
        db().startTransaction();
        const qint64 antes = fx->label();
        const QStringList estado = snapshot();
        EXPECT_THROW(escreve(), db::DatabaseError);
        ASSERT_TRUE(db().inTransaction());
        EXPECT_EQ(snapshot(), estado);
        db().commit();
        EXPECT_EQ(test::count(db(), QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = %1").arg(antes)),
                  1);
    }
}

// A save finds its block or fails: a save that wrote nothing must not look done.
TEST_P(BloqueioLoteEntrada, ASaveOfABlockThatIsGoneFailsAndWritesNothing)
{
    const qint64 bloco = fx->block({fx->label()});
    const QStringList antes = snapshot();
    const DadosBloqueio dados{PlantFixture::Setor, PlantFixture::MotivoBloqueio, QStringLiteral("NF 8"), QString(),
                              bloco + 1};
    EXPECT_THROW(GravaDadosBloqueio(db(), dados), std::runtime_error);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(snapshot(), antes);
}

// The dialogs' release of one block frees the labels it still holds, as a
// release of blocks does, and reports how many; a return analysis takes only
// its ticked boxes, may come back to an analysed block, skips a box someone
// released meanwhile and refuses when none of its boxes is left.
TEST_P(BloqueioLoteEntrada, TheReleaseOfOneBlockFreesWhatItStillHoldsAndAReturnOnlyItsTickedBoxes)
{
    const QDateTime t(QDate(2026, 12, 5), QTime(10, 30));
    const qint64 a = fx->label(), b = fx->label(), c = fx->label(), solta = fx->label();
    const qint64 bloco = fx->block({a, b, c, solta}, QStringLiteral("DOC-1"), t);
    fx->releaseLabel(solta, t);
    EXPECT_EQ(ExecutaOperacaoDocumento(db(), liberacaoDocumento(bloco)), 3);
    EXPECT_EQ(flags({a, b, c, solta}), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(test::count(db(), QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0 "
                                               "AND ID_BLOQUEIO_LOTE_ENTRADA = %1 AND NUMERO_DOCUMENTO = 'DOC-1' "
                                               "AND OBSERVACAO_PARECER = 'Análise concluída, produto apto'")
                                    .arg(bloco)),
              3);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID_MOTIVO_BLOQUEIO, PARECER_DESBLOQUEIO, "
                                  "CASE WHEN DATA_DESBLOQUEIO IS NULL THEN 0 ELSE 1 END FROM BLOQUEIO_LOTE_ENTRADA"))
                  .at(0),
              (QVariantList{PlantFixture::MotivoDesbloqueio, QStringLiteral("Análise concluída, produto apto"), 1}));

    // A return of five boxes: two ticked, then the rest; one of the rest was
    // released by someone else meanwhile.
    const std::vector<qint64> caixas{fx->label(), fx->label(), fx->label(), fx->label(), fx->label()};
    const qint64 devolucao = fx->block(caixas, QStringLiteral("NFD 77"), t, 0);
    lista(ChaveClausulaIn::Devolucoes, {caixas[4]});   // left by an earlier analysis: not taken
    EXPECT_EQ(ExecutaOperacaoDocumento(db(), liberacaoDocumento(devolucao, std::vector<qint64>{caixas[0], caixas[1]})), 2);
    EXPECT_EQ(flags(caixas), (std::vector<int>{0, 0, 1, 1, 1}));
    EXPECT_EQ(linhasClausulaIn(), 0);
    fx->releaseLabel(caixas[2], t.addSecs(60));
    EXPECT_EQ(ExecutaOperacaoDocumento(
                  db(), liberacaoDocumento(devolucao, std::vector<qint64>{caixas[2], caixas[3], caixas[4]})),
              2);
    EXPECT_EQ(flags(caixas), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(test::count(db(), QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0 "
                                               "AND ID_BLOQUEIO_LOTE_ENTRADA = %1")
                                    .arg(devolucao)),
              4);

    // Every ticked box released by someone else: told, nothing written.
    const QStringList antes = snapshot();
    EXPECT_THROW(ExecutaOperacaoDocumento(db(), liberacaoDocumento(devolucao, std::vector<qint64>{caixas[3]})),
                 AlteradoPorOutroUsuario);
    EXPECT_EQ(snapshot(), antes);
    // The whole block, released already: told who and when.
    EXPECT_THROW(ExecutaOperacaoDocumento(db(), liberacaoDocumento(bloco)), AlteradoPorOutroUsuario);
    EXPECT_EQ(snapshot(), antes);
}

// The save of an open block's texts: the block and the block rows of the
// labels it still holds, nothing else; a released block refuses it.
TEST_P(BloqueioLoteEntrada, TheSaveOfABlocksTextsTouchesOnlyWhatItStillHolds)
{
    const QDateTime t(QDate(2026, 12, 5), QTime(10, 30));
    const qint64 a = fx->label(), solta = fx->label();
    const qint64 bloco = fx->block({a, solta}, QStringLiteral("DOC-1"), t);
    fx->releaseLabel(solta, t);
    OperacaoDocumento op = liberacaoDocumento(bloco);
    op.tipoOperacao = QStringLiteral("G");
    op.numeroDocumento = QStringLiteral("DOC-9");
    op.observacao = QStringLiteral("Aguardando laudo");
    EXPECT_EQ(ExecutaOperacaoDocumento(db(), op), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMERO_DOCUMENTO, OBSERVACAO, PARECER_DESBLOQUEIO, "
                                  "CASE WHEN DATA_DESBLOQUEIO IS NULL THEN 0 ELSE 1 END FROM BLOQUEIO_LOTE_ENTRADA"))
                  .at(0),
              (QVariantList{QStringLiteral("DOC-9"), QStringLiteral("Aguardando laudo"),
                            QStringLiteral("Análise concluída, produto apto"), 0}));
    EXPECT_EQ(historico(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA = %1 AND BLOQUEADO = 1").arg(bloco)),
              (QList<QVariantList>{{id(a), id(1), id(bloco), QStringLiteral("DOC-9"), id(PlantFixture::MotivoBloqueio),
                                    QStringLiteral("Aguardando laudo")},
                                   {id(solta), id(1), id(bloco), QStringLiteral("DOC-1"),
                                    id(PlantFixture::MotivoBloqueio), QStringLiteral("AMOSTRA EM ANALISE")}}));
    EXPECT_EQ(flags({a, solta}), (std::vector<int>{1, 0}));

    ExecutaOperacaoDocumento(db(), liberacaoDocumento(bloco));
    const QStringList antes = snapshot();
    EXPECT_THROW(ExecutaOperacaoDocumento(db(), op), AlteradoPorOutroUsuario);
    EXPECT_EQ(snapshot(), antes);
}

QC_INSTANTIATE_ENGINES(BloqueioLoteEntrada);

} // namespace
