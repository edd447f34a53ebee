#include "SqliteRoutines.h"

#include "RoutineLogic.h"
#include "db/DatabaseError.h"

#include <QString>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace orbex::server {

namespace {

using routines::Seconds;

// What a connection remembers between statements: the current company.
struct SessionState {
    std::int64_t company = 1;   // the company a login takes when none is configured
    // The label the online accounting could not post in this session: held
    // here, out of every transaction, as the failing statement's rollback
    // must not take it away before grava_inconsistencia lists it.
    std::optional<std::int64_t> etiquetaNaoContabilizada;
};

// One state per connection, shared by all its functions and found again when
// the routines are registered a second time on the same connection.
std::shared_ptr<SessionState> stateFor(sqlite3 *db)
{
    static std::mutex mutex;
    static std::map<sqlite3 *, std::weak_ptr<SessionState>> states;
    const std::lock_guard lock(mutex);
    for (auto it = states.begin(); it != states.end();)
        it = it->second.expired() ? states.erase(it) : std::next(it);
    if (auto it = states.find(db); it != states.end())
        return it->second.lock();
    auto state = std::make_shared<SessionState>();
    states[db] = state;
    return state;
}

SessionState &state(sqlite3_context *ctx)
{
    return **static_cast<std::shared_ptr<SessionState> *>(sqlite3_user_data(ctx));
}

void destroyState(void *p)
{
    delete static_cast<std::shared_ptr<SessionState> *>(p);
}

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

std::string_view textOf(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

std::optional<std::int64_t> integerOf(sqlite3_value *v)
{
    if (isNull(v))
        return std::nullopt;
    return sqlite3_value_int64(v);   // a REAL is truncated, as trunc() does on the server
}

void resultText(sqlite3_context *ctx, const std::string &text)
{
    sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// A date argument; false after reporting an invalid value. Null stays empty.
bool dateArg(sqlite3_context *ctx, sqlite3_value *v, std::optional<Seconds> &out)
{
    out.reset();
    if (isNull(v))
        return true;
    const std::string_view text = textOf(v);
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        out = routines::parseTimestamp(text);
    if (!out) {
        const std::string message = "invalid date value: '" + std::string(text) + "'";
        sqlite3_result_error(ctx, message.c_str(), -1);
        return false;
    }
    return true;
}

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

void finalizeStatement(void *stmt) { sqlite3_finalize(static_cast<sqlite3_stmt *>(stmt)); }

// A statement run from inside a routine, on the routine's own connection.
// With `cacheOn` (an argument index), the compiled statement is kept with
// that argument while it stays the same for the calling statement (a
// literal, a bound value: sqlite3_set_auxdata), so that a routine called
// once per row of an INSERT ... SELECT compiles its statement once; SQLite
// finalizes it when the calling statement ends.
class Nested {
public:
    Nested(sqlite3_context *ctx, const char *sql, int cacheOn = -1) : m_ctx(ctx), m_db(sqlite3_context_db_handle(ctx))
    {
        if (cacheOn >= 0 && (m_stmt = static_cast<sqlite3_stmt *>(sqlite3_get_auxdata(ctx, cacheOn)))) {
            m_cached = true;
            return;
        }
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            fail();
            return;
        }
        if (cacheOn >= 0) {
            // SQLite may free it at once (an argument that changes by row): then compile one of our own.
            sqlite3_set_auxdata(ctx, cacheOn, m_stmt, finalizeStatement);
            m_cached = sqlite3_get_auxdata(ctx, cacheOn) == m_stmt;
            if (!m_cached && sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
                fail();
        }
    }
    ~Nested()
    {
        if (!m_cached) {
            sqlite3_finalize(m_stmt);
        } else {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Nested(const Nested &) = delete;
    Nested &operator=(const Nested &) = delete;

    bool ok() const { return !m_failed; }
    void bind(int i, std::string_view text)
    {
        if (ok() && sqlite3_bind_text(m_stmt, i, text.data(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            fail();
    }
    void bind(int i, sqlite3_value *v)
    {
        if (ok() && sqlite3_bind_value(m_stmt, i, v) != SQLITE_OK)
            fail();
    }
    // True on a row; false at the end or after a failure (see ok()).
    bool step()
    {
        if (!ok())
            return false;
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    // Steps to the end; false after a failure.
    bool finish()
    {
        while (step()) {
        }
        return ok();
    }
    sqlite3_stmt *stmt() const { return m_stmt; }

private:
    void fail()
    {
        m_failed = true;
        sqlite3_result_error(m_ctx, sqlite3_errmsg(m_db), -1);
    }

    sqlite3_context *m_ctx;
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_failed = false;
    bool m_cached = false;   // the statement belongs to the calling statement's auxiliary data
};

const std::string &databaseUser()
{
    static const std::string user = [] {
        const char *name = nullptr;
        if (const passwd *pw = getpwuid(geteuid()))
            name = pw->pw_name;
        if (!name || !*name)
            name = std::getenv("USER");
        return upperAscii(name && *name ? name : "ORBEX");
    }();
    return user;
}

// --- the routines

void sysdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    resultText(ctx, routines::formatIso(routines::secondsOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                             local.tm_hour, local.tm_min, local.tm_sec)));
}

void dbUser(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, databaseUser());
}

// A routine of one date that gives a text: an invalid date is an error; a
// null date, or `nullResult`, gives null.
template <typename Text>
void textOfDate(sqlite3_context *ctx, sqlite3_value *date, Text &&text, bool nullResult = false)
{
    std::optional<Seconds> ts;
    if (!dateArg(ctx, date, ts))
        return;
    if (!ts || nullResult)
        return sqlite3_result_null(ctx);
    resultText(ctx, text(*ts));
}

void addDays(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const double days = sqlite3_value_double(argv[1]);
    textOfDate(ctx, argv[0], [days](Seconds s) { return routines::formatIso(routines::addDays(s, days)); },
               isNull(argv[1]));
}

void truncDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    textOfDate(ctx, argv[0], [](Seconds s) { return routines::formatIso(routines::truncDay(s)); });
}

void fmtDatetime(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    textOfDate(ctx, argv[0], routines::formatBrazilian);
}

void nextId(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::string name = upperAscii(textOf(argv[0]));
    Nested update(ctx, "UPDATE ORBEX_SEQUENCE SET LAST_VALUE = LAST_VALUE + 1 WHERE NAME = ?1 RETURNING LAST_VALUE", 0);
    update.bind(1, name);
    if (!update.step()) {
        if (update.ok()) {
            const std::string message = "sequence \"" + name + "\" does not exist";
            sqlite3_result_error(ctx, message.c_str(), -1);
        }
        return;
    }
    const sqlite3_int64 value = sqlite3_column_int64(update.stmt(), 0);
    if (update.finish())
        sqlite3_result_int64(ctx, value);
}

void mensagemErro(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    Nested find(ctx, "SELECT MENSAGEM FROM TRADUCAO_MENSAGEM_ERRO WHERE instr(?1, PADRAO) > 0 ORDER BY ORDEM LIMIT 1");
    find.bind(1, argv[0]);
    if (find.step())
        return sqlite3_result_value(ctx, sqlite3_column_value(find.stmt(), 0));
    if (find.ok())
        sqlite3_result_value(ctx, argv[0]);
}

void permissaoEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Nested find(ctx, "SELECT 1 FROM EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = ?1");
    find.bind(1, argv[0]);
    const bool found = find.step();
    if (find.ok())
        sqlite3_result_int(ctx, found ? 1 : 0);
}

void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int64(ctx, state(ctx).company);
}

void setEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (const auto company = integerOf(argv[0]))
        state(ctx).company = *company;
    sqlite3_result_int64(ctx, state(ctx).company);
}

void formataCodRastreabilidade(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    std::optional<std::string_view> sif;
    if (!isNull(argv[1]))
        sif = textOf(argv[1]);
    const auto company = integerOf(argv[0]);
    textOfDate(ctx, argv[2], [&](Seconds day) { return routines::traceabilityCode(company, sif, day); });
}

void reformataCodRastreabilidade(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto code = routines::reformatTraceability(integerOf(argv[0]), textOf(argv[1]));
    if (!code)
        return sqlite3_result_null(ctx);
    resultText(ctx, *code);
}

void propriedadeRuralLoteCidade(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Nested find(ctx, "SELECT PR.NOME || ' - ' || COALESCE(PR.CIDADE, '') || '/' || COALESCE(PR.UF, '')"
                     "  FROM LOTE_ABATE LA"
                     "  JOIN PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = LA.ID_PROPRIEDADE_RURAL"
                     " WHERE LA.ID_LOTE_ABATE = ?1");
    find.bind(1, argv[0]);
    if (find.step())
        return sqlite3_result_value(ctx, sqlite3_column_value(find.stmt(), 0));
    if (find.ok())
        sqlite3_result_null(ctx);
}

void runCounting(sqlite3_context *ctx, const char *sql)
{
    Nested statement(ctx, sql);
    statement.bind(1, databaseUser());
    if (statement.finish())
        sqlite3_result_int(ctx, sqlite3_changes(sqlite3_context_db_handle(ctx)));
}

void contabilizacaoOnline(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::int64_t etiqueta = sqlite3_value_int64(argv[0]);
    state(ctx).etiquetaNaoContabilizada = etiqueta;
    const std::string message = "CTB_ONLINE: o estoque bloqueado da etiqueta " + std::to_string(etiqueta)
                              + " não tem conta contábil; nada foi gravado";
    sqlite3_result_error(ctx, message.c_str(), -1);
}

void gravaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    SessionState &session = state(ctx);
    if (session.etiquetaNaoContabilizada) {
        Nested finding(ctx, "INSERT INTO INCONSISTENCIA_CONTABIL_PENDENTE"
                            "       (USUARIO, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                            " SELECT ?1, A.CODIGO_EMPRESA, sysdate(), L.ID_LOTE_ENTRADA, 'BLOQUEIO', L.NUMERO_CAIXA,"
                            "        'Estoque bloqueado sem conta contábil: produto ' || P.CODIGO_PRODUTO || ' - '"
                            "        || P.DESCRICAO"
                            "   FROM LOTE_ENTRADA L"
                            "   JOIN ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"
                            "   JOIN PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"
                            "  WHERE L.ID_LOTE_ENTRADA = ?2");
        finding.bind(1, databaseUser());
        if (finding.ok() && sqlite3_bind_int64(finding.stmt(), 2, *session.etiquetaNaoContabilizada) != SQLITE_OK)
            return sqlite3_result_error(ctx, "cannot bind the label", -1);
        if (!finding.finish())
            return;
        session.etiquetaNaoContabilizada.reset();
    }
    runCounting(ctx, "INSERT INTO INCONSISTENCIA_CONTABILIZACAO"
                     "       (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, USUARIO)"
                     " SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, USUARIO"
                     "   FROM INCONSISTENCIA_CONTABIL_PENDENTE WHERE USUARIO = ?1");
}

void zeraInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    state(ctx).etiquetaNaoContabilizada.reset();
    runCounting(ctx, "DELETE FROM INCONSISTENCIA_CONTABIL_PENDENTE WHERE USUARIO = ?1");
}

void setNlsParameters(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Dates are ISO text on this engine: nothing to set.
    sqlite3_result_int(ctx, 0);
}

using Routine = void (*)(sqlite3_context *, int, sqlite3_value **);

struct Definition {
    const char *name;
    int arguments;
    int flags;
    Routine routine;
};

constexpr int pure = SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
constexpr int reads = SQLITE_INNOCUOUS;
// Routines that write or change the session stay out of views and triggers.
constexpr int writes = SQLITE_DIRECTONLY;

const Definition definitions[] = {
    {"sysdate", 0, reads, sysdate},
    {"db_user", 0, pure, dbUser},
    {"add_days", 2, pure, addDays},
    {"trunc_day", 1, pure, truncDay},
    {"fmt_datetime", 1, pure, fmtDatetime},
    {"next_id", 1, writes, nextId},
    {"mensagem_erro", 1, reads, mensagemErro},
    {"permissao_empresa", 1, reads, permissaoEmpresa},
    {"get_empresa", 0, reads, getEmpresa},
    {"set_empresa", 1, writes, setEmpresa},
    {"formata_cod_rastreabilidade", 3, pure, formataCodRastreabilidade},
    {"reformata_cod_rastreabilidade", 2, pure, reformataCodRastreabilidade},
    {"propriedade_rural_lote_cidade", 1, reads, propriedadeRuralLoteCidade},
    // Run by the accounting's trigger, hence not direct-only.
    {"contabilizacao_online", 1, 0, contabilizacaoOnline},
    {"grava_inconsistencia", 0, writes, gravaInconsistencia},
    {"zera_inconsistencia", 0, writes, zeraInconsistencia},
    {"set_nls_parameters", 0, reads, setNlsParameters},
};

} // namespace

void registerSqliteRoutines(sqlite3 *db)
{
    const std::shared_ptr<SessionState> shared = stateFor(db);
    for (const Definition &d : definitions) {
        // Each function owns a reference to the connection's state; the last
        // one dropped (the connection closing) frees it.
        auto *holder = new std::shared_ptr<SessionState>(shared);
        const int rc = sqlite3_create_function_v2(db, d.name, d.arguments, SQLITE_UTF8 | d.flags, holder, d.routine,
                                                  nullptr, nullptr, destroyState);
        if (rc != SQLITE_OK)   // SQLite has already called destroyState on the holder
            throw db::DatabaseError(QStringLiteral("cannot register the server routine %1: %2")
                                        .arg(QString::fromLatin1(d.name), QString::fromUtf8(sqlite3_errmsg(db))),
                                    QString::number(rc));
    }
}

} // namespace orbex::server
