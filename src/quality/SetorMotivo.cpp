/*
 * Assembles the setups of the sector and reason code fields. Both go through campo() for the
 * search, the check statement and the unknown-code warning, then add the rules that a found row
 * must pass. The rules and the reason's list are closures that run when the field is used, so they
 * capture copies of their arguments and ask tipo() afresh each time.
 */
#include "quality/SetorMotivo.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "lookup/fields/LookupFields.h"

namespace orbex::quality {

namespace {

const SqlFile sql(QStringLiteral(":/quality/SetorMotivo.sql"));

QString descricao(const db::Query &row) { return row.value(QStringLiteral("DESCRICAO")).toString(); }

// A rule pairs a test on the row found with the text that refuses it. A null ATIVO converts to 0
// and so counts as inactive.
lookup::CodeRule ativo(const QString &rotulo, AvisosCodigo avisos, const QString &nome)
{
    return {[](const db::Query &row) { return row.value(QStringLiteral("ATIVO")).toInt() != 0; },
            [=](const db::Query &row) {
                return avisos == AvisosCodigo::DoCampo ? lookup::notFoundWarning(nome)
                                                       : rotulo + QLatin1Char(' ') + descricao(row)
                                                             + QStringLiteral(" inativo no sistema.");
            }};
}

// `lista` may be fixed text, as for the sector, or a function that composes it, as for the reason.
// `naoEncontrado` is used just with AvisosCodigo::Proprios; DoCampo builds its warning from
// `nome`.
lookup::CodeFieldSetup campo(const QString &nome, const lookup::GroupSql &lista, const QString &check,
                            const QString &naoEncontrado, AvisosCodigo avisos, const QString &vazio)
{
    lookup::CodeFieldSetup setup;
    setup.name = nome;
    setup.search.sql = lista;
    setup.check.sql = check;
    setup.check.notFound = avisos == AvisosCodigo::DoCampo ? lookup::notFoundWarning(nome) : naoEncontrado;
    setup.check.refusal = lookup::Refusal::Stay;
    setup.emptyText = vazio;
    // The fields with warnings of their own leave a failed F3 search to the
    // exception window, as their buttons do.
    setup.f3ReportsFailure = avisos == AvisosCodigo::DoCampo;
    return setup;
}

} // namespace

lookup::CodeFieldSetup campoSetor(const QString &nome, AvisosCodigo avisos, const QString &vazio)
{
    lookup::CodeFieldSetup setup = campo(nome, sql("ListaSetor"), sql("Setor"),
                                       QStringLiteral("Setor Responsável inválido ou não cadastrado."), avisos, vazio);
    setup.check.rules = {ativo(QStringLiteral("Setor Responsável"), avisos, nome)};
    return setup;
}

lookup::CodeFieldSetup campoMotivo(const QString &nome, std::function<QString()> tipo, AvisosCodigo avisos,
                                  const QString &vazio, const QString &rotulo)
{
    // The list offers the reasons of the operation's kind: its filter block on, the other off.
    const auto lista = [tipo] {
        // Used to compose the text and never opened; the field receives the finished statement.
        db::Query query;
        query.setText(sql("ListaMotivo"));
        // Both blocks go off first, so one alone ends up on whatever state the statement came in.
        // "B" turns on P_MOTIVO_BLOQUEIO; another value, even an empty one, turns on
        // P_MOTIVO_DESBLOQUEIO.
        AtivaFiltros(query, {QStringLiteral("P_MOTIVO_BLOQUEIO"), QStringLiteral("P_MOTIVO_DESBLOQUEIO")}, false);
        AtivaFiltros(query, {tipo() == QLatin1String("B") ? QStringLiteral("P_MOTIVO_BLOQUEIO")
                                                          : QStringLiteral("P_MOTIVO_DESBLOQUEIO")},
                     true);
        return query.text();
    };
    lookup::CodeFieldSetup setup = campo(nome, lista, sql("Motivo"),
                                       rotulo + QStringLiteral(" inválido ou não cadastrado."), avisos, vazio);
    // The list's filter does not bind a typed code, so the kind is checked again here: TIPO must
    // equal tipo() exactly. In a release, a reason X with TIPO "B" is told as "Motivo Bloqueio X
    // não é do tipo de Desbloqueio.".
    setup.check.rules = {
        ativo(rotulo, avisos, nome),
        {[tipo](const db::Query &row) { return row.value(QStringLiteral("TIPO")).toString() == tipo(); },
         [=](const db::Query &row) {
             const QString nomeTipo =
                 tipo() == QLatin1String("B") ? QStringLiteral("Bloqueio") : QStringLiteral("Desbloqueio");
             return avisos == AvisosCodigo::DoCampo
                 ? lookup::notFoundWarning(nome)
                 : QStringLiteral("Motivo Bloqueio ") + descricao(row) + QStringLiteral(" não é do tipo de ") + nomeTipo
                     + QLatin1Char('.');
         }},
    };
    return setup;
}

} // namespace orbex::quality
