/*
 * Holds the fixed tables that the demo plant is built from, one function per table. Each function
 * builds its list on the first call, as a function-local static, and returns a reference to that
 * same list from then on, so the references and the literals inside stay valid until the program
 * ends. The tables refer to one another by plain numbers (company codes, country ids) that the
 * compiler does not check. Several rows get their database keys from their position in the list,
 * so reordering or inserting rows renumbers what the seeding writes.
 */
#include "SeedCatalog.h"

namespace orbex::server::seeding::catalog {

// The codes 1 and 2 are repeated by hand in warehouses() and lines(), so a code changed here must
// be changed there too.
const std::vector<CompanyInfo> &companies()
{
    // Only company 1 has returnBlocking set, so the plant covers both settings:
    // ATIVA_BLOQUEIO_DEVOLUCAO is written as 1 for it and as 0 for company 2.
    static const std::vector<CompanyInfo> list = {
        {1, "Frigorífico Serra Azul Ltda", "Serra Azul", "12.345.678/0001-90", "2247", "Campo Grande", "MS", true},
        {2, "Frigorífico Vale do Pampa S.A.", "Vale do Pampa", "98.765.432/0001-10", "3361", "Santa Maria", "RS", false},
    };
    return list;
}

// A company has at most one warehouse per role, since Plant::warehouse(company, role) returns the
// first match and would leave a second one unreached. Company 2 has no 'O' row, so asking for that
// role there throws.
const std::vector<WarehouseInfo> &warehouses()
{
    // The second word of a room name must be a number and must not repeat across warehouses: it is
    // the key of the room in the database and in the plant. "Túnel 13 - ..." gives 13 just as
    // "Câmara 11 - ..." gives 11. The codes 101, 102, 201 and 202 are also computed in writePlant
    // as the home of chilled and frozen products, so these four must keep their roles.
    static const std::vector<WarehouseInfo> list = {
        {101, 1, "Almoxarifado de Resfriados", 'R',
         {"Câmara 01 - Resfriados", "Câmara 02 - Resfriados", "Câmara 03 - Miúdos Resfriados"}},
        {102, 1, "Almoxarifado de Congelados", 'C',
         {"Câmara 11 - Congelados", "Câmara 12 - Congelados", "Túnel 13 - Congelamento Rápido"}},
        {103, 1, "Almoxarifado de Exportação", 'X', {"Câmara 21 - Exportação", "Câmara 22 - Exportação"}},
        {104, 1, "Almoxarifado Antigo (desativado)", 'O', {"Câmara 31 - Desativada"}},
        {201, 2, "Estoque de Resfriados", 'R', {"Câmara 41 - Resfriados Suínos", "Câmara 42 - Resfriados Bovinos"}},
        {202, 2, "Estoque de Congelados", 'C',
         {"Câmara 51 - Congelados", "Câmara 52 - Congelados", "Túnel 53 - Congelamento"}},
        {203, 2, "Depósito de Exportação", 'X', {"Câmara 61 - Exportação"}},
    };
    return list;
}

// Order carries meaning: makeProducts numbers products in list order, beef from 1001 and pork from
// 2001, so a cut put in the middle shifts the codes of all later cuts of its species. A cut added
// at the very end leaves the codes and sequence numbers of the earlier products as they were.
const std::vector<CutInfo> &cuts()
{
    using S = Species;
    using K = Kind;
    // The first 18 beef rows of Kind::Cut, down to Miolo da Alcatra, also get a portioned variant;
    // from Ponta de Agulha on they do not. The gender flag picks the ending of the adjectives in
    // the product name (Picanha Bovina, Lombo Suíno). The " com Osso" extra, with its leading
    // space, keeps the bone-in Costela apart from the Kind::Cut row of the same name and species.
    static const std::vector<CutInfo> list = {
        {"Picanha", true, S::Beef, K::Cut, ""}, {"Alcatra", true, S::Beef, K::Cut, ""},
        {"Contrafilé", false, S::Beef, K::Cut, ""}, {"Filé Mignon", false, S::Beef, K::Cut, ""},
        {"Maminha", true, S::Beef, K::Cut, ""}, {"Fraldinha", true, S::Beef, K::Cut, ""},
        {"Cupim", false, S::Beef, K::Cut, ""}, {"Costela", true, S::Beef, K::Cut, ""},
        {"Acém", false, S::Beef, K::Cut, ""}, {"Paleta", true, S::Beef, K::Cut, ""},
        {"Patinho", false, S::Beef, K::Cut, ""}, {"Coxão Mole", false, S::Beef, K::Cut, ""},
        {"Coxão Duro", false, S::Beef, K::Cut, ""}, {"Lagarto", false, S::Beef, K::Cut, ""},
        {"Músculo", false, S::Beef, K::Cut, ""}, {"Peito", false, S::Beef, K::Cut, ""},
        {"Capa de Filé", true, S::Beef, K::Cut, ""}, {"Miolo da Alcatra", false, S::Beef, K::Cut, ""},
        {"Ponta de Agulha", true, S::Beef, K::Cut, ""}, {"Aba de Filé", true, S::Beef, K::Cut, ""},
        {"Bananinha", true, S::Beef, K::Cut, ""}, {"Filé de Costela", false, S::Beef, K::Cut, ""},
        {"Cordão do Filé", false, S::Beef, K::Cut, ""}, {"Pescoço", false, S::Beef, K::Cut, ""},
        {"Fraldão", false, S::Beef, K::Cut, ""}, {"Miolo da Paleta", false, S::Beef, K::Cut, ""},
        {"Raquete", true, S::Beef, K::Cut, ""}, {"Peixinho", false, S::Beef, K::Cut, ""},
        {"Fígado", false, S::Beef, K::Offal, ""}, {"Coração", false, S::Beef, K::Offal, ""},
        {"Língua", true, S::Beef, K::Offal, ""}, {"Rabo", false, S::Beef, K::Offal, ""},
        {"Rim", false, S::Beef, K::Offal, ""}, {"Bucho", false, S::Beef, K::Offal, ""},
        {"Mocotó", false, S::Beef, K::Offal, ""}, {"Tripa", true, S::Beef, K::Offal, ""},
        {"Quarto Traseiro", false, S::Beef, K::BoneIn, ""}, {"Quarto Dianteiro", false, S::Beef, K::BoneIn, ""},
        {"Costela", true, S::Beef, K::BoneIn, " com Osso"}, {"Ponta de Agulha", true, S::Beef, K::BoneIn, " com Osso"},
        {"Lombo", false, S::Pork, K::Cut, ""}, {"Pernil", false, S::Pork, K::Cut, ""},
        {"Paleta", true, S::Pork, K::Cut, ""}, {"Costela", true, S::Pork, K::Cut, ""},
        {"Barriga", true, S::Pork, K::Cut, ""}, {"Filé Mignon", false, S::Pork, K::Cut, ""},
        {"Copa Lombo", true, S::Pork, K::Cut, ""}, {"Bisteca", true, S::Pork, K::Cut, ""},
        {"Panceta", true, S::Pork, K::Cut, ""}, {"Toucinho", false, S::Pork, K::Cut, ""},
        {"Carré", false, S::Pork, K::Cut, ""}, {"Pé", false, S::Pork, K::Cut, ""},
        {"Orelha", true, S::Pork, K::Cut, ""}, {"Joelho", false, S::Pork, K::Cut, ""},
        {"Sobrepaleta", true, S::Pork, K::Cut, ""}, {"Picanha", true, S::Pork, K::Cut, ""},
        {"Papada", true, S::Pork, K::Cut, ""}, {"Costelinha", true, S::Pork, K::Cut, ""},
        {"Alcatra", true, S::Pork, K::Cut, ""}, {"Lagarto", false, S::Pork, K::Cut, ""},
        {"Fígado", false, S::Pork, K::Offal, ""}, {"Coração", false, S::Pork, K::Offal, ""},
        {"Língua", true, S::Pork, K::Offal, ""}, {"Rim", false, S::Pork, K::Offal, ""},
        {"Máscara", true, S::Pork, K::Offal, ""},
        {"Meia Carcaça", true, S::Pork, K::BoneIn, ""}, {"Pernil", false, S::Pork, K::BoneIn, " com Osso"},
    };
    return list;
}

const std::vector<LineInfo> &lines()
{
    using S = Species;
    using K = Kind;
    // The variant must be spelled as in makeProducts, without its gender ending, because the two
    // are compared as text. Weights are relative and do not add up to 1: those of company 1 come
    // to 1.0 + 0.8 + 0.3 + 0.35 + 0.3 = 2.75. The two closed lines have weight 0.0.
    static const std::vector<LineInfo> list = {
        {1, 1, "Desossa Bovina - Linha 1", true, nullptr, S::Beef, K::Cut, nullptr, 1.0},
        {2, 1, "Desossa Bovina - Linha 2", true, nullptr, S::Beef, K::Cut, nullptr, 0.8},
        {3, 1, "Miúdos Bovinos", true, nullptr, S::Beef, K::Offal, nullptr, 0.3},
        {4, 1, "Quarteamento Bovino", true, nullptr, S::Beef, K::BoneIn, nullptr, 0.35},
        {5, 1, "Porcionados Bovinos", true, nullptr, S::Beef, K::Cut, "Porcionad", 0.3},
        {6, 1, "Embalagem Secundária (desativada)", false, nullptr, S::Beef, K::Cut, nullptr, 0.0},
        {7, 2, "Desossa Suína", true, nullptr, S::Pork, K::Cut, nullptr, 0.9},
        {8, 2, "Temperados Suínos", true, "4418", S::Pork, K::Cut, "Temperad", 0.35},
        {9, 2, "Miúdos Suínos", true, nullptr, S::Pork, K::Offal, nullptr, 0.25},
        {10, 2, "Carcaças Suínas", true, nullptr, S::Pork, K::BoneIn, nullptr, 0.25},
        {11, 2, "Desossa Bovina", true, nullptr, S::Beef, K::Cut, nullptr, 0.55},
        {12, 2, "Linha Piloto (desativada)", false, nullptr, S::Pork, K::Cut, nullptr, 0.0},
    };
    return list;
}

// Id and code are separate keys with different values (sector 3 has code 30), so one cannot stand
// in for the other.
const std::vector<SectorInfo> &sectors()
{
    // Sector 6 is written with ATIVO 0, which gives the plant a row that a filter on active
    // sectors has to leave out.
    static const std::vector<SectorInfo> list = {
        {1, 10, "Garantia da Qualidade", true},     {2, 20, "Inspeção Federal (SIF)", true},
        {3, 30, "Produção - Desossa", true},        {4, 40, "Expedição", true},
        {5, 50, "Logística e Estocagem", true},     {6, 60, "Manutenção Industrial", false},
    };
    return list;
}

// Type 'B' marks reasons for blocking and 'D' reasons for releasing. The codes follow the type,
// 101 to 109 for 'B' and 201 to 206 for 'D', but the ids do not: 15 is a 'B' that comes after the
// 'D' rows. Select by type, not by a range of ids.
const std::vector<ReasonInfo> &reasons()
{
    // Id 15 must stay equal to kMotivoContabilizacaoOnline, which the accounting trigger compares
    // with the reason of an inserted block. Reasons 8 and 14, one of each type, are inactive.
    static const std::vector<ReasonInfo> list = {
        {1, 101, "Temperatura fora do padrão", 'B', true},
        {2, 102, "Embalagem danificada", 'B', true},
        {3, 103, "Análise laboratorial pendente", 'B', true},
        {4, 104, "Rotulagem incorreta", 'B', true},
        {5, 105, "Peso fora da especificação", 'B', true},
        {6, 106, "Suspeita de contaminação física", 'B', true},
        {7, 107, "Devolução de cliente", 'B', true},
        {8, 108, "Bloqueio preventivo (em desuso)", 'B', false},
        {9, 201, "Análise laboratorial aprovada", 'D', true},
        {10, 202, "Produto reembalado", 'D', true},
        {11, 203, "Liberação pela Inspeção Federal", 'D', true},
        {12, 204, "Reinspeção aprovada", 'D', true},
        {13, 205, "Devolução analisada - produto apto", 'D', true},
        {14, 206, "Liberação sem análise (em desuso)", 'D', false},
        // Refused by the demo plant's online accounting (SeedContabilizacao.h).
        {15, 109, "Teste de contabilização online (demonstração)", 'B', true},
    };
    return list;
}

// markets() and clients() refer to these ids by number. Id 1 has a special role: writePlant treats
// a client of country 1 as domestic and any other as an export client, so Brazil must keep it.
const std::vector<CountryInfo> &countries()
{
    // Not every country is in use: 4 has a client but no market row, and 12 has neither.
    static const std::vector<CountryInfo> list = {
        {1, "Brasil", "BRA"},        {2, "China", "CHN"},          {3, "Países Baixos", "NLD"},
        {4, "Alemanha", "DEU"},      {5, "Chile", "CHL"},          {6, "Hong Kong", "HKG"},
        {7, "Rússia", "RUS"},        {8, "Arábia Saudita", "SAU"}, {9, "Japão", "JPN"},
        {10, "Egito", "EGY"},        {11, "Estados Unidos", "USA"}, {12, "Emirados Árabes Unidos", "ARE"},
    };
    return list;
}

// The last number is a country id, the same key under which the plant files its export clients.
// Each market with a country other than 1 has a client in that country; a new one needs a client
// row as well, or a lookup by its country finds nothing.
const std::vector<MarketInfo> &markets()
{
    // The European Union row uses country 3, so the client that shares its country is the one in
    // the Netherlands, not the German one. Row 11 is the only one of type 'A' and row 12 the only
    // inactive one; both sit under country 1.
    static const std::vector<MarketInfo> list = {
        {1, "MI", "Mercado Interno", 'D', true, 1},         {2, "UE", "União Europeia", 'D', true, 3},
        {3, "CN", "China", 'D', true, 2},                   {4, "EUA", "Estados Unidos", 'D', true, 11},
        {5, "CHL", "Chile", 'D', true, 5},                  {6, "HK", "Hong Kong", 'D', true, 6},
        {7, "RU", "Rússia", 'D', true, 7},                  {8, "AS", "Arábia Saudita (Halal)", 'D', true, 8},
        {9, "JP", "Japão", 'D', true, 9},                   {10, "EG", "Egito", 'D', true, 10},
        {11, "LG", "Lista Geral de Abate", 'A', true, 1},   {12, "VE", "Venezuela (suspenso)", 'D', false, 1},
    };
    return list;
}

// Client codes come from the position: writePlant starts at 5000 and adds 7 per row, so the first
// row becomes 5007 and the last, the 28th, 5196.
const std::vector<ClientInfo> &clients()
{
    // Foreign rows have a null uf and get no CNPJ. Keep one row per foreign country: the plant
    // stores a single code for each, so a second client of country 2 would replace the first one
    // there, though both would be in CLIENTE.
    static const std::vector<ClientInfo> list = {
        {"Supermercados Bom Preço Ltda", "Bom Preço", "Campo Grande", "MS", 1},
        {"Rede Econômica de Alimentos S.A.", "Rede Econômica", "São Paulo", "SP", 1},
        {"Casa de Carnes São Jorge Ltda", "Carnes São Jorge", "Dourados", "MS", 1},
        {"Açougue e Mercearia Dois Irmãos Ltda", "Dois Irmãos", "Porto Alegre", "RS", 1},
        {"Distribuidora Gaúcha de Alimentos Ltda", "Gaúcha Alimentos", "Caxias do Sul", "RS", 1},
        {"Atacado Norte Sul Comércio Ltda", "Norte Sul", "Goiânia", "GO", 1},
        {"Churrascaria Brasa Viva Ltda", "Brasa Viva", "Curitiba", "PR", 1},
        {"Mercado Central Paulista Ltda", "Central Paulista", "Campinas", "SP", 1},
        {"Frigo Distribuição Mineira Ltda", "Frigo Mineira", "Belo Horizonte", "MG", 1},
        {"Supermercado Família Feliz Ltda", "Família Feliz", "Cuiabá", "MT", 1},
        {"Empório das Carnes Nobres Ltda", "Carnes Nobres", "Florianópolis", "SC", 1},
        {"Rede Sol Nascente de Supermercados S.A.", "Sol Nascente", "Londrina", "PR", 1},
        {"Comercial de Alimentos Paraná Ltda", "Paraná Alimentos", "Maringá", "PR", 1},
        {"Restaurante Industrial Bom Apetite Ltda", "Bom Apetite", "Joinville", "SC", 1},
        {"Atacadista Serra Gaúcha Ltda", "Serra Gaúcha", "Bento Gonçalves", "RS", 1},
        {"Supermercados Irmãos Tavares Ltda", "Irmãos Tavares", "Ribeirão Preto", "SP", 1},
        {"Açougue Boi de Ouro Ltda", "Boi de Ouro", "Três Lagoas", "MS", 1},
        {"Hotelaria e Refeições Coletivas Sabor Ltda", "Sabor Refeições", "Rio de Janeiro", "RJ", 1},
        {"Shanghai Fresh Foods Co. Ltd.", "Shanghai Fresh", "Xangai", nullptr, 2},
        {"Rotterdam Meat Trading B.V.", "Rotterdam Meat", "Roterdã", nullptr, 3},
        {"Hamburger Fleischhandel GmbH", "Fleischhandel", "Hamburgo", nullptr, 4},
        {"Santiago Carnes SpA", "Santiago Carnes", "Santiago", nullptr, 5},
        {"Hong Kong Prime Meats Ltd.", "Prime Meats", "Hong Kong", nullptr, 6},
        {"Moskva Import Myaso OOO", "Import Myaso", "Moscou", nullptr, 7},
        {"Al Safa Halal Trading LLC", "Al Safa", "Riade", nullptr, 8},
        {"Tokyo Gourmet Foods K.K.", "Tokyo Gourmet", "Tóquio", nullptr, 9},
        {"Cairo Food Import Co.", "Cairo Food", "Cairo", nullptr, 10},
        {"Texas Premium Beef Importers Inc.", "Premium Beef", "Houston", nullptr, 11},
    };
    return list;
}

// Row n becomes entity n, with entity code 8000 + n and supplier code 9000 + n: the fourth row is
// 4, 8004 and 9004.
const std::vector<EntityInfo> &entities()
{
    // The SIF number is text because of its leading zeros: "0417" would come back from an integer
    // as 417. It goes into neither ENTIDADE nor FORNECEDOR; writePlant keeps it in plant.entitySif
    // under the entity's id.
    static const std::vector<EntityInfo> list = {
        {"Frigorífico Pantanal Carnes Ltda", "Corumbá", "MS", "1184"},
        {"Cooperativa Agroindustrial Vale Verde", "Chapecó", "SC", "2520"},
        {"Frigorífico Boi Nobre S.A.", "Araguaína", "TO", "3047"},
        {"Agropecuária Três Lagoas Ltda", "Três Lagoas", "MS", "4120"},
        {"Suinocultura Oeste Paranaense Ltda", "Toledo", "PR", "1952"},
        {"Frigorífico Cerrado Goiano Ltda", "Rio Verde", "GO", "2873"},
        {"Indústria de Carnes Sertão Ltda", "Barreiras", "BA", "3590"},
        {"Cooperativa Mista dos Produtores do Sul", "Erechim", "RS", "0417"},
        {"Frigorífico Araguaia Ltda", "Barra do Garças", "MT", "2218"},
        {"Carnes Campos Gerais Ltda", "Ponta Grossa", "PR", "3802"},
        {"Abatedouro Serra da Canastra Ltda", "Piumhi", "MG", "1706"},
        {"Frigorífico Fronteira Oeste S.A.", "Uruguaiana", "RS", "0921"},
    };
    return list;
}

// Row n gets ID_PROPRIEDADE_RURAL n. The plant keeps only a running number for the farms, not a
// list of ids, so the ids must go up from 1 without a gap.
const std::vector<FarmInfo> &farms()
{
    static const std::vector<FarmInfo> list = {
        {"Fazenda Santa Helena", "Naviraí", "MS"},   {"Fazenda Boa Esperança", "Cáceres", "MT"},
        {"Sítio São José", "Concórdia", "SC"},       {"Fazenda Três Marias", "Uberaba", "MG"},
        {"Estância Bela Vista", "Bagé", "RS"},       {"Fazenda Água Limpa", "Aquidauana", "MS"},
        {"Fazenda Rio Bonito", "Jataí", "GO"},       {"Granja Recanto Verde", "Videira", "SC"},
        {"Fazenda Santo Antônio", "Alegrete", "RS"}, {"Fazenda Córrego Fundo", "Coxim", "MS"},
    };
    return list;
}

// Plain names with no ids: writePlant puts none of them in USUARIO_EMPRESA, where one "*" row per
// company stands for every user.
const std::vector<const char *> &users()
{
    static const std::vector<const char *> list = {"MSILVA",  "JOLIVEIRA", "APEREIRA",  "RSOUZA",
                                                   "CFERREIRA", "LCOSTA",  "TALMEIDA", "BRODRIGUES"};
    return list;
}

// The first six texts follow the subjects of reasons 1 to 6 in the same order, temperature first
// and foreign bodies sixth. The seventh speaks of a reinspection asked for by the SIF, whereas
// reason 7 is a customer return, so the match by position ends there.
const std::vector<const char *> &blockObservations()
{
    static const std::vector<const char *> list = {
        "Temperatura da câmara acima de 4 °C durante o turno da noite.",
        "Caixas com embalagem violada no palete.",
        "Amostras enviadas ao laboratório para análise microbiológica.",
        "Rótulo com data de validade divergente da programação.",
        "Peso médio das caixas abaixo da especificação do cliente.",
        "Suspeita de corpo estranho apontada pela inspeção de raio X.",
        "Bloqueio solicitado pelo SIF para reinspeção do lote.",
    };
    return list;
}

// These are not in the order of blockObservations(): the first answers the laboratory samples,
// which come third there, and the third answers the temperature, which comes first. With five
// texts against seven, an index into that list may also lie outside this one.
const std::vector<const char *> &releaseOpinions()
{
    static const std::vector<const char *> list = {
        "Laudo laboratorial dentro dos padrões; produto liberado para expedição.",
        "Caixas reembaladas e reinspecionadas pela garantia da qualidade.",
        "Temperatura verificada e aprovada após reinspeção do SIF.",
        "Rotulagem corrigida e conferida pela qualidade.",
        "Pesagem refeita por amostragem; lote dentro da tolerância.",
    };
    return list;
}

// Only the first text says that the boxes are held for quality analysis; the others give a
// customer's complaint or a mismatch with the order.
const std::vector<const char *> &returnObservations()
{
    static const std::vector<const char *> list = {
        "Devolução física: caixas retidas para análise de qualidade.",
        "Cliente alega temperatura inadequada na entrega.",
        "Cliente recusou parte da carga por avaria na embalagem.",
        "Devolução por divergência de pedido.",
    };
    return list;
}

// Three texts against four in returnObservations(), so the two lists cannot share an index. All
// three clear the boxes, for sale, for reprocessing or for return to stock; there is no text for a
// refusal.
const std::vector<const char *> &returnOpinions()
{
    static const std::vector<const char *> list = {
        "Caixas devolvidas inspecionadas: embalagem íntegra e temperatura conforme; aptas para venda.",
        "Análise da devolução concluída; produto apto para reprocesso na desossa.",
        "Reinspeção do SIF aprovou as caixas devolvidas para retorno ao estoque.",
    };
    return list;
}

} // namespace orbex::server::seeding::catalog
