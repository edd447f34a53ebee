#pragma once

// The utility routines every window of the module shares: session services,
// filter blocks, the IN-list, lookups by code and the terminal's name. Free
// functions without state; the database ones run on the shared connection
// "Data_Base" with a statement object of their own.

#include "data/ChaveClausulaIn.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace orbex::db { class Database; class Query; }

namespace orbex {

// Session table rows meant for the module's connection ("*BDE*" names), as
// "KEY=value" lines in n_value order; the rows are deleted (consumed).
QStringList LeParametrosSessao();

// The server's clock.
QDateTime DataHoraServidor();
// The session's current company code.
int EmpresaAtual();

// The text a user reads for an engine's message: the server's answer
// (mensagem_erro: the translation from its table of the common engine errors
// of both engines, else the message itself); the message itself when the
// server cannot be asked (connection lost, no data module yet).
QString MensagemErroServidor(const QString &engineMessage);

// Every occurrence of `search` replaced, left to right, without rescanning
// inserted text; an empty search returns the text unchanged.
QString SubstituiTexto(const QString &text, const QString &search, const QString &replacement);
// Switches the named filter blocks of the query's text on or off.
void AtivaFiltros(db::Query &query, const QStringList &names, bool on);

// The IN-list: rows of CLAUSULA_IN under one key, private to the session.
void ApagaClausulaIn(int chave);
// Integers and floating numbers go to NUMERO, dates and date-times to DATA,
// strings to CARACTER; anything else (null, bool...) raises ModuleError
// "Tipo de dado inválido!" and writes nothing.
void InsereClausulaIn(int chave, const QVariant &valor);
// Many numbers under one key (the ticked rows of a grid) in one batch, into
// NUMERO: all rows or none. No values write nothing.
void InsereClausulaIn(int chave, const std::vector<double> &numeros);
// The same on a given connection under one of the module's keys: what a
// server-side operation does with the identifiers it was handed, inside its
// own savepoint.
void ApagaClausulaIn(db::Database &database, ChaveClausulaIn chave);
void InsereClausulaIn(db::Database &database, ChaveClausulaIn chave, const std::vector<qint64> &ids);

// "<Todas>" for codes <= 0, else the company's name with a-z upper-cased.
QString NomeEmpresa(double codigoEmpresa);
// First column of the first row of
//   SELECT select FROM table WHERE key = :1 [AND (extra)]
// or a null QVariant. `extra` holds no value of its own: values are its
// parameters, set by `bindExtra`. Table and key column must be plain
// identifiers with at most one schema prefix, which is dropped (ModuleError
// otherwise).
QVariant BuscaCodigo(const QString &table, const QString &select, const QString &keyColumn,
                     const QString &extraCondition, const QVariant &keyValue,
                     const std::function<void(db::Query &)> &bindExtra = {});
// The workstation's name: ClientName unless unusable, else the computer
// name, a-z upper-cased.
QString NomeTerminal();
// The computer name of a host: its first label, at most 15 characters, a-z
// upper-cased ("ws01.plant.example" is WS01).
QString computerName(const QString &hostName);

// Upper-cases only the letters a to z, as the module's texts require.
QString UpperAscii(const QString &text);
// Lower-cases only the letters A to Z.
QString LowerAscii(const QString &text);

} // namespace orbex
