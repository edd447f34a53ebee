#pragma once

#include "db/Types.h"

#include <QString>
#include <QStringList>

namespace orbex::server {

// Splits an SQL script into its statements at the semicolons that stand
// outside quotes ('...', "..."), comments (-- and /* */) and PostgreSQL
// dollar-quoted bodies ($$...$$, $tag$...$tag$). Empty statements are dropped.
QStringList splitSqlScript(const QString &script);

// The schema's engine-neutral text made concrete for one engine: type macros
// ({PK}, {ID}, {FLAG}, {NUM(p,s)}, {DATE}), sequences ({SEQUENCE NAME}) and
// engine-only statements and lines of a statement ({SQLITE} ...,
// {POSTGRES} ...). Returns the statements to run, in order.
QStringList translateSchema(const QString &script, db::Engine engine);

} // namespace orbex::server
