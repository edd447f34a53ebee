#pragma once

#include <QDate>
#include <QtGlobal>
#include <functional>

namespace orbex::db { class Database; }

namespace orbex::server {

struct SeedOptions {
    qint64 labels = 1000;      // label boxes to generate (1,000 .. 1,000,000)
    quint32 seed = 20261215;   // same seed, same rows
    // Block cycles per blocked label (1 .. 10): above 1, every block is preceded by that many less one earlier
    // blocks of the same labels, each released before the next, so the plant keeps the same labels and the
    // same latest block operation per label over a longer block history.
    int blockHistory = 1;
    // The plant's last production day: fixed by default, so that tests and benchmarks never depend on the day
    // they run; the demo plant of `./dev run` ends on the day it is seeded, so that today's filters find rows.
    QDate lastDay = QDate(2025, 11, 28);
    std::function<void(const char *stage, qint64 done, qint64 total)> progress;
};

// Fills a database created by createSchema with a deterministic plant:
// companies, warehouses, products, orders, labels, blocks and returns.
void seed(db::Database &db, const SeedOptions &options);

} // namespace orbex::server
