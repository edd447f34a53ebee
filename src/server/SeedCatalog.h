#pragma once

#include <QString>
#include <vector>

// The names the demo plant is made of: companies, warehouses, products,
// customers, suppliers, farms, sectors, reasons, texts of blocks.
namespace orbex::server::seeding::catalog {

enum class Species { Beef, Pork };
enum class Kind { Cut, Offal, BoneIn };

struct CompanyInfo {
    int code;
    const char *razaoSocial, *fantasia, *cnpj, *sif, *cidade, *uf;
    bool returnBlocking;   // PARAMETROS.ATIVA_BLOQUEIO_DEVOLUCAO
};
const std::vector<CompanyInfo> &companies();

// role: 'R' chilled, 'C' frozen, 'X' export, 'O' old (inactive)
struct WarehouseInfo {
    int code, company;
    const char *name;
    char role;
    std::vector<const char *> rooms;   // "Câmara 01 - Resfriados": the number is the room's id and code
};
const std::vector<WarehouseInfo> &warehouses();

// A cut before its variants: "Picanha" feminine, beef, cut.
struct CutInfo {
    const char *name;
    bool feminine;
    Species species;
    Kind kind;
    const char *extra;   // " com Osso" and the like, after the species
};
const std::vector<CutInfo> &cuts();

struct LineInfo {
    int id, company;
    const char *name;
    bool active;
    const char *sif;     // null: the company's
    Species species;
    Kind kind;
    const char *variant; // the product variant the line packs: "Temperad", "Porcionad", or null for the plain ones
    double weight;       // share of the company's production
};
const std::vector<LineInfo> &lines();

struct SectorInfo { int id, code; const char *name; bool active; };
const std::vector<SectorInfo> &sectors();

struct ReasonInfo { int id, code; const char *name; char type; bool active; };
const std::vector<ReasonInfo> &reasons();

struct CountryInfo { int id; const char *name, *sigla; };
const std::vector<CountryInfo> &countries();

struct MarketInfo { int id; const char *sigla, *name; char type; bool active; int country; };
const std::vector<MarketInfo> &markets();

struct ClientInfo { const char *razaoSocial, *fantasia, *cidade, *uf; int country; };
const std::vector<ClientInfo> &clients();

struct EntityInfo { const char *name, *cidade, *uf, *sif; };
const std::vector<EntityInfo> &entities();

struct FarmInfo { const char *name, *cidade, *uf; };
const std::vector<FarmInfo> &farms();

const std::vector<const char *> &users();
const std::vector<const char *> &blockObservations();
const std::vector<const char *> &releaseOpinions();
const std::vector<const char *> &returnObservations();
const std::vector<const char *> &returnOpinions();

} // namespace orbex::server::seeding::catalog
