/*
 * Writes the demo plant's master data from the catalog tables and returns a Plant with the keys of
 * what it wrote, such as rooms, addresses, products and clients. writePlant orders the tables so
 * that a row comes after the rows it points to, for example MATERIAL before PRODUTO and PAIS
 * before CLIENTE. One random generator is drawn from in a fixed order, first for products, then
 * for the CNPJs of clients and entities, so an added draw changes the values after it.
 * makeProducts crosses cuts with variants, and lineMakes assigns the results to production lines.
 */
#include "SeedPlant.h"

#include "RowInserter.h"
#include "db/DatabaseError.h"

namespace orbex::server::seeding {

using namespace catalog;

namespace {

// Catalog literals are UTF-8, and null is a legal value among them (the uf of a foreign client,
// the sif of most lines): it gives a null QString.
QString u(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Each call takes four draws, so the number of calls affects all later values. Lower bounds of 10
// and 100 give every group its full width without padding. The last two digits are drawn like the
// others, not computed from them.
QString cnpj(Random &random)
{
    return QStringLiteral("%1.%2.%3/0001-%4")
        .arg(random.between(10, 99))
        .arg(random.between(100, 999))
        .arg(random.between(100, 999))
        .arg(random.between(10, 99));
}

// "Picanha" + "Bovina" + extra + the variant's words, in the cut's gender.
QString productName(const CutInfo &cut, const char *variant, char conservation)
{
    // Species and variant words are stored without their last letter, so that one ending serves
    // them all: with "Temperad" and 'C', Paleta becomes "Paleta Suína Temperada Congelada" and
    // Lombo becomes "Lombo Suíno Temperado Congelado".
    const QString ending = cut.feminine ? QStringLiteral("a") : QStringLiteral("o");
    const QString species = (cut.species == Species::Beef ? QStringLiteral("Bovin") : QStringLiteral("Suín")) + ending;
    QString name = u(cut.name) + QLatin1Char(' ') + species + u(cut.extra);
    if (variant)
        name += QLatin1Char(' ') + u(variant) + ending;
    // Matured products leave out the conservation word: "Picanha Bovina Maturada". QByteArray
    // makes this a comparison of text; two plain char pointers would be compared by address.
    if (!variant || QByteArray(variant) != "Maturad")
        name += (conservation == 'R' ? QStringLiteral(" Resfriad") : QStringLiteral(" Congelad")) + ending;
    return name;
}

// The catalog gives 200 products: 126 beef (28 cuts with three each, 18 portioned ones, and two
// each for 12 offal and bone-in rows) and 74 pork. Sequence numbers run from 1 through both
// species, codes run per species.
std::vector<Product> makeProducts(Random &random)
{
    struct Variant { const char *name; char conservation; };
    std::vector<Product> products;
    int beef = 0, pork = 0, porcionados = 0;
    for (const CutInfo &cut : cuts()) {
        std::vector<Variant> variants = {{nullptr, 'R'}, {nullptr, 'C'}};
        if (cut.kind == Kind::Cut && cut.species == Species::Beef) {
            variants.push_back({"Maturad", 'R'});
            // The counter goes up for each beef cut but only the values 0 to 17 pass, so the first
            // 18 in catalog order are portioned.
            if (porcionados++ < 18)
                variants.push_back({"Porcionad", 'C'});
        }
        if (cut.kind == Kind::Cut && cut.species == Species::Pork)
            variants.push_back({"Temperad", 'C'});
        for (const Variant &v : variants) {
            Product p;
            p.seq = int(products.size()) + 1;
            // Each variant uses up a code, so the beef Picanha takes 1001 to 1004 (chilled,
            // frozen, matured, portioned) and Alcatra starts at 1005.
            p.code = cut.species == Species::Beef ? 1001 + beef++ : 2001 + pork++;
            p.name = productName(cut, v.name, v.conservation);
            p.species = cut.species;
            p.kind = cut.kind;
            // Matured products carry no variant, so lineMakes gives them to the plain deboning
            // lines; a "Maturad" here would match no line. From here on only v.name tells them
            // apart.
            p.variant = v.name && QByteArray(v.name) != "Maturad" ? v.name : nullptr;
            p.conservation = v.conservation;
            const bool portioned = v.name && QByteArray(v.name) == "Porcionad";
            switch (cut.kind) {
            case Kind::Cut:
                // The box weight is drawn before the tare, and bone-in products draw no tare at
                // all. Changing the order or number of draws shifts the values of all later
                // products.
                p.boxWeight = portioned ? random.uniform(10.0, 15.0)
                                        : (cut.species == Species::Beef ? random.uniform(18.0, 28.0)
                                                                        : random.uniform(12.0, 22.0));
                p.piecesLo = portioned ? 12 : 3;
                p.piecesHi = portioned ? 30 : 12;
                break;
            case Kind::Offal:
                p.boxWeight = random.uniform(8.0, 18.0);
                p.piecesLo = 2;
                p.piecesHi = 10;
                break;
            case Kind::BoneIn:
                p.boxWeight = cut.species == Species::Beef ? random.uniform(45.0, 80.0) : random.uniform(35.0, 50.0);
                p.piecesLo = p.piecesHi = 1;
                break;
            }
            // Rounded to three decimals: 18.23456 becomes 18.235.
            p.boxWeight = double(qRound64(p.boxWeight * 1000)) / 1000;
            p.tare = cut.kind == Kind::BoneIn ? 0.3 : double(random.between(600, 1200)) / 1000;
            // Frozen goods get 365 days plain and 180 with a variant. Chilled beef tests v.name
            // because p.variant is null for matured cuts: 60 days matured, 45 plain. Chilled pork
            // gets 15.
            p.shelfDays = v.conservation == 'C' ? (p.variant ? 180 : 365)
                                                : (cut.species == Species::Beef ? (v.name ? 60 : 45) : 15);
            products.push_back(p);
        }
    }
    return products;
}

bool lineMakes(const LineInfo &line, const Product &p)
{
    if (p.species != line.species || p.kind != line.kind)
        return false;
    if (!line.variant)
        return !p.variant;
    return p.variant && QByteArray(p.variant) == line.variant;
}

} // namespace

// The reference points into this plant's own map, so it must not outlive the plant. A pair with no
// match throws instead of returning a default.
const Warehouse &Plant::warehouse(int company, char role) const
{
    for (const auto &[code, w] : warehouses)
        if (w.company == company && w.role == role)
            return w;
    throw db::DatabaseError(QStringLiteral("the demo plant has no warehouse %1 for company %2").arg(role).arg(company));
}

// The generator comes by value, so the draws made here do not advance the caller's copy.
Plant writePlant(db::Database &db, Random random)
{
    Plant plant;
    RowWriter rows(db);

    // Values are given in the order of the column list and insert() ends the row, so a column
    // added or moved must change in both places.
    RowInserter &empresa = rows.table(
        QStringLiteral("EMPRESA"), {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CNPJ", "SIF", "CIDADE", "UF"});
    RowInserter &usuarioEmpresa = rows.table(QStringLiteral("USUARIO_EMPRESA"), {"USUARIO", "CODIGO_EMPRESA"});
    RowInserter &parametros =
        rows.table(QStringLiteral("PARAMETROS"), {"CODIGO_EMPRESA", "ATIVA_BLOQUEIO_DEVOLUCAO",
                                                  "DIAS_VALIDADE_RESFRIADO", "DIAS_VALIDADE_CONGELADO"});
    RowInserter &numeroEtiqueta =
        rows.table(QStringLiteral("PARAMETRO_NUMERO_ETIQUETA"), {"CODIGO_EMPRESA", "IMPRIME_EMPRESA"});
    for (const CompanyInfo &c : companies()) {
        empresa.integer(c.code).text(u(c.razaoSocial)).text(u(c.fantasia)).text(u(c.cnpj)).text(u(c.sif));
        empresa.text(u(c.cidade)).text(u(c.uf)).insert();
        // Every user sees both companies of the demo.
        usuarioEmpresa.text(QStringLiteral("*")).integer(c.code).insert();
        // 45 and 365 days equal the shelf life that makeProducts gives plain chilled beef and
        // plain frozen products.
        parametros.integer(c.code).integer(c.returnBlocking ? 1 : 0).integer(45).integer(365).insert();
        numeroEtiqueta.integer(c.code).integer(0).insert();
    }

    RowInserter &pais = rows.table(QStringLiteral("PAIS"), {"ID_PAIS", "NOME", "SIGLA"});
    for (const CountryInfo &c : countries())
        pais.integer(c.id).text(u(c.name)).text(u(c.sigla)).insert();
    RowInserter &destino = rows.table(QStringLiteral("DESTINO_ABATE"),
                                      {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "TIPO_DESTINO", "ATIVO"});
    for (const MarketInfo &m : markets())
        destino.integer(m.id).text(u(m.sigla)).text(u(m.name)).text(QString(QLatin1Char(m.type))).integer(m.active).insert();

    RowInserter &almoxarifado =
        rows.table(QStringLiteral("ALMOXARIFADO"), {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA", "NOME", "ATIVO"});
    RowInserter &camara = rows.table(
        QStringLiteral("CAMARA"), {"ID_CAMARA", "CODIGO_CAMARA", "NUMERO_CAMARA", "DESCRICAO", "CODIGO_ALMOXARIFADO"});
    RowInserter &endereco =
        rows.table(QStringLiteral("ENDERECO_ALMOXARIFADO"),
                   {"ID_ENDERECO_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", "ID_CAMARA", "DESCRICAO", "RUA", "NIVEL"});
    // Runs on through all warehouses: 15 rooms with 24 addresses each give the ids 1 to 360.
    qint64 addressId = 0;
    for (const WarehouseInfo &w : warehouses()) {
        // Role 'O' is written as inactive but still enters the plant's map with its rooms, so code
        // that walks the map has to look at the role.
        almoxarifado.integer(w.code).integer(w.company).text(u(w.name)).integer(w.role == 'O' ? 0 : 1).insert();
        Warehouse &kept = plant.warehouses[w.code];
        kept.code = w.code;
        kept.company = w.company;
        kept.role = w.role;
        for (const char *roomName : w.rooms) {
            // "Câmara 01 - ...": the number is the room's identifier and code.
            const QString name = u(roomName);
            // The second word "01" becomes 1. A name without a number there would give 0, and two
            // such rooms would share one key.
            const int number = name.section(QLatin1Char(' '), 1, 1).toInt();
            camara.integer(number).integer(number).integer(number).text(name).integer(w.code).insert();
            Room &room = plant.rooms[number];
            room.id = number;
            room.warehouse = w.code;
            kept.rooms.push_back(number);
            for (int rua = 1; rua <= 6; ++rua) {
                for (int nivel = 1; nivel <= 4; ++nivel) {
                    ++addressId;
                    endereco.integer(addressId).integer(w.code).integer(number);
                    endereco.text(QStringLiteral("Câmara %1 - Rua %2 - Nível %3")
                                      .arg(number, 2, 10, QLatin1Char('0'))
                                      .arg(rua, 2, 10, QLatin1Char('0'))
                                      .arg(nivel));
                    endereco.integer(rua).integer(nivel).insert();
                    room.addresses.push_back(addressId);
                }
            }
        }
    }

    plant.products = makeProducts(random);
    RowInserter &material =
        rows.table(QStringLiteral("MATERIAL"), {"CODIGO_MATERIAL", "DESCRICAO", "UNIDADE", "CODIGO_ALMOXARIFADO"});
    RowInserter &produto = rows.table(QStringLiteral("PRODUTO"),
                                      {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "CODIGO_MATERIAL",
                                       "TIPO_CLASSIFICACAO", "ESPECIE", "CONSERVACAO", "PESO_MEDIO_CAIXA", "ATIVO"});
    for (const Product &p : plant.products) {
        const qint64 materialCode = 300000 + p.seq;
        const int home = (p.species == Species::Beef ? 100 : 200) + (p.conservation == 'R' ? 1 : 2);
        material.integer(materialCode).text(p.name).text(QStringLiteral("KG")).integer(home).insert();
        produto.integer(p.seq).integer(p.code).text(p.name).integer(materialCode);
        produto.text(p.kind == Kind::BoneIn ? QStringLiteral("CCO") : p.kind == Kind::Offal ? QStringLiteral("MIU") : QString());
        produto.text(p.species == Species::Beef ? QStringLiteral("B") : QStringLiteral("S"));
        produto.text(QString(QLatin1Char(p.conservation))).number(p.boxWeight).integer(1).insert();
    }

    RowInserter &cliente = rows.table(QStringLiteral("CLIENTE"), {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "NOME_FANTAZIA",
                                                                  "CNPJ", "CIDADE", "UF", "ID_PAIS"});
    int clientCode = 5000;
    for (const ClientInfo &c : clients()) {
        clientCode += 7;
        cliente.integer(clientCode).text(u(c.razaoSocial)).text(u(c.fantasia));
        // A CNPJ is drawn for Brazilian clients only, so foreign rows use up no random values.
        cliente.text(c.country == 1 ? cnpj(random) : QString()).text(u(c.cidade)).text(u(c.uf)).integer(c.country);
        cliente.insert();
        if (c.country == 1)
            plant.domesticClients.push_back(clientCode);
        else
            plant.exportClientOfCountry[c.country] = clientCode;
    }

    RowInserter &entidade =
        rows.table(QStringLiteral("ENTIDADE"), {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "CNPJ", "CIDADE", "UF"});
    RowInserter &fornecedor =
        rows.table(QStringLiteral("FORNECEDOR"), {"CODIGO_FORNECEDOR", "ID_ENTIDADE", "RAZAO_SOCIAL"});
    int entityId = 0;
    for (const EntityInfo &e : entities()) {
        ++entityId;
        entidade.integer(entityId).integer(8000 + entityId).text(u(e.name)).text(cnpj(random));
        entidade.text(u(e.cidade)).text(u(e.uf)).insert();
        fornecedor.integer(9000 + entityId).integer(entityId).text(u(e.name)).insert();
        plant.entities.push_back(entityId);
        plant.entitySif[entityId] = u(e.sif);
    }

    RowInserter &linha = rows.table(QStringLiteral("LINHA_PRODUCAO"),
                                    {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "ATIVA", "SIF"});
    for (const LineInfo &l : lines()) {
        linha.integer(l.id).integer(l.company).text(u(l.name)).integer(l.active ? 1 : 0).text(u(l.sif)).insert();
        Line kept{l.id, l.company, l.weight, l.active, {}};
        for (const Product &p : plant.products)
            if (lineMakes(l, p))
                kept.products.push_back(p.seq);
        plant.lines.push_back(kept);
    }

    RowInserter &setor =
        rows.table(QStringLiteral("SETOR_INDUSTRIA"), {"ID_SETOR_INDUSTRIA", "CODIGO_SETOR", "DESCRICAO", "ATIVO"});
    for (const SectorInfo &s : sectors())
        setor.integer(s.id).integer(s.code).text(u(s.name)).integer(s.active ? 1 : 0).insert();
    RowInserter &motivo = rows.table(QStringLiteral("MOTIVO_BLOQUEIO"),
                                     {"ID_MOTIVO_BLOQUEIO", "CODIGO_MOTIVO_BLOQUEIO", "DESCRICAO", "TIPO", "ATIVO"});
    for (const ReasonInfo &r : reasons())
        motivo.integer(r.id).integer(r.code).text(u(r.name)).text(QString(QLatin1Char(r.type))).integer(r.active).insert();

    RowInserter &propriedade =
        rows.table(QStringLiteral("PROPRIEDADE_RURAL"), {"ID_PROPRIEDADE_RURAL", "NOME", "CIDADE", "UF"});
    for (const FarmInfo &f : farms())
        propriedade.integer(++plant.farms).text(u(f.name)).text(u(f.cidade)).text(u(f.uf)).insert();

    // The label layout of the plant's scanners: 44 characters, the label
    // number at 20 (10 digits) followed by the plant code (4 digits).
    RowInserter &layout = rows.table(QStringLiteral("PARAMETRO_CODIGO_BARRAS"),
                                     {"ID_PARAMETRO_CODIGO_BARRAS", "DESCRICAO", "CAMPO_CHAVE"});
    RowInserter &field = rows.table(QStringLiteral("ITEM_PARAMETRO_CODIGO_BARRAS"),
                                    {"ID_ITEM_PARAMETRO_CODIGO_BARRAS", "ID_PARAMETRO_CODIGO_BARRAS",
                                     "COLUNA_RELACIONADA", "POSICAO", "QTD_DIGITOS"});
    layout.integer(1).text(QStringLiteral("Etiqueta de caixa padrão (44 posições)")).integer(44).insert();
    layout.integer(2).text(QStringLiteral("Etiqueta interna curta (16 posições)")).integer(16).insert();
    struct Field { int layout; const char *column; int position, digits; };
    // Positions count from 1, and each field starts where the one before it ends: 20 + 10 = 30 for
    // the plant code. The last field of layout 1 ends at 40 + 5 - 1 = 44 and that of layout 2 at
    // 16, the lengths written to CAMPO_CHAVE.
    const Field fields[] = {
        {1, "CODIGO_PRODUTO", 1, 5}, {1, "PESO", 6, 6}, {1, "DATA_PRODUCAO", 12, 6}, {1, "QUANTIDADE", 18, 2},
        {1, "NUMERO_CAIXA", 20, 10}, {1, "CODIGO_FABRICA", 30, 4}, {1, "DATA_VALIDADE", 34, 6},
        {1, "VERIFICADOR", 40, 5}, {2, "NUMERO_CAIXA", 1, 10}, {2, "CODIGO_PRODUTO", 11, 5},
        {2, "VERIFICADOR", 16, 1},
    };
    int fieldId = 0;
    for (const Field &f : fields)
        field.integer(++fieldId).integer(f.layout).text(u(f.column)).integer(f.position).integer(f.digits).insert();
    // Flushed before the return, so that the ids in the plant refer to rows already handed to the
    // database.
    rows.flush();
    return plant;
}

} // namespace orbex::server::seeding
