#pragma once

#include "Random.h"
#include "SeedCatalog.h"

#include <QString>
#include <map>
#include <vector>

namespace orbex::db { class Database; }

namespace orbex::server::seeding {

// The plant's master data as the seed keeps it in memory once written:
// what the timeline of orders and labels draws from.
struct Product {
    int seq = 0;
    qint64 code = 0;
    QString name;
    catalog::Species species;
    catalog::Kind kind;
    const char *variant = nullptr;   // "Porcionad", "Temperad" or null
    char conservation = 'R';         // 'R' chilled, 'C' frozen
    double boxWeight = 0;            // kg
    double tare = 0;
    int piecesLo = 1, piecesHi = 1;
    int shelfDays = 30;
};

struct Room {
    int id = 0;
    int warehouse = 0;
    std::vector<qint64> addresses;
};

struct Warehouse {
    int code = 0;
    int company = 0;
    char role = 'R';
    std::vector<int> rooms;
};

struct Line {
    int id = 0;
    int company = 0;
    double weight = 0;
    bool active = true;
    std::vector<int> products;       // SEQUENCIAL_PRODUTO
};

struct Plant {
    std::vector<Product> products;   // products[seq - 1]
    std::map<int, Warehouse> warehouses;
    std::map<int, Room> rooms;
    std::vector<Line> lines;
    std::vector<int> domesticClients;
    std::map<int, int> exportClientOfCountry;   // ID_PAIS -> CODIGO_CLIENTE
    std::vector<int> entities;                  // ID_ENTIDADE
    std::map<int, QString> entitySif;
    int farms = 0;

    const Product &product(int seq) const { return products[size_t(seq - 1)]; }
    // The company's active warehouse of a role ('R', 'C', 'X').
    const Warehouse &warehouse(int company, char role) const;
};

// Writes the companies, warehouses, cold rooms, addresses, products, lines,
// customers, suppliers, sectors, reasons, markets and barcode layouts.
Plant writePlant(db::Database &db, Random random);

} // namespace orbex::server::seeding
