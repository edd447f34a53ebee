-- @Q_LoteEntradaDetalhe
-- A box's traceability: the quarters received from other plants that its
-- production order weighed (A), and its own slaughter (B) by the product's
-- classification: a bone-in quarter's carcass, the quarters weighed by the
-- orders of the boxes printed on the day (boneless), or the day's slaughter
-- lots of the company (offal). The day is a range, so a print time with its
-- hour still falls on its day. The own slaughter sums the weights per
-- slaughter lot first and then names each lot once - its day, sequence,
-- farm and town - by its key: a lookup per line shown, not per weighing.
SELECT A.DATA_ABATE, A.LOTE_RECEPCAO, A.PROCEDENCIA, SUM(A.PESO) AS PESO
  FROM (SELECT LQ.DATA_ABATE,
               R.ID_RECEPCAO_PRODUTO AS LOTE_RECEPCAO,
               CAST(E.CODIGO_ENTIDADE AS VARCHAR(20)) || ' - ' || E.NOME
                 || CASE WHEN RIR.SIF IS NOT NULL THEN ' - SIF: ' || RIR.SIF ELSE '' END AS PROCEDENCIA,
               PD.PESO
          FROM LOTE_ENTRADA L
         INNER JOIN TABELA_PCP T ON T.ID_TABELA_PCP = L.ID_TABELA_PCP
         INNER JOIN ORDEM_PRODUCAO O ON O.ID_TABELA_PCP = T.ID_TABELA_PCP
         INNER JOIN PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO
         INNER JOIN LOTE_ENTRADA LQ ON LQ.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
         INNER JOIN ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = LQ.ID_ITEM_RECEPCAO_PRODUTO
         INNER JOIN RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO
         INNER JOIN ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE
          LEFT JOIN RECEPCAO_ITEM_RASTREADO RIR ON RIR.ID_RECEPCAO_ITEM_RASTREADO = IR.ID_RECEPCAO_ITEM_RASTREADO
         WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA) A
 GROUP BY A.DATA_ABATE, A.LOTE_RECEPCAO, A.PROCEDENCIA
 UNION ALL
SELECT C.DATA_ABATE, C.LOTE_RECEPCAO, C.PROCEDENCIA, SUM(C.PESO)
  FROM (SELECT (SELECT LA.DATA FROM LOTE_ABATE LA WHERE LA.ID_LOTE_ABATE = B.ID_LOTE_ABATE) AS DATA_ABATE,
               (SELECT LA.SEQUENCIA FROM LOTE_ABATE LA WHERE LA.ID_LOTE_ABATE = B.ID_LOTE_ABATE) AS LOTE_RECEPCAO,
               propriedade_rural_lote_cidade(B.ID_LOTE_ABATE) AS PROCEDENCIA, B.PESO
          FROM (SELECT B.ID_LOTE_ABATE, SUM(B.PESO) AS PESO
                  FROM (
        -- bone-in: the box is a quarter of its own order (every slaughter record has its lot)
        SELECT RA.ID_LOTE_ABATE, COALESCE(PD.PESO, Q.PESO) AS PESO
          FROM LOTE_ENTRADA L
         INNER JOIN PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
         INNER JOIN QUARTEIO Q ON Q.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA AND Q.ID_TABELA_PCP = L.ID_TABELA_PCP
         INNER JOIN REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
          LEFT JOIN PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA
         WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA
           AND P.TIPO_CLASSIFICACAO = 'CCO'
         UNION ALL
        -- boneless: the quarters weighed by the orders of the boxes printed on the day, each weighing once
        -- per such box of its order. The day's boxes are counted per order first, so that the weighings are
        -- read once per order, by the order's index. The row number is 1 on every order's line and is there
        -- for PostgreSQL's planner: taking a box's order to be independent of its print day, it expects some
        -- 1,600 orders on a day that has about ten and, for them, reads every weighing and quarter of the
        -- plant by hash joins; a filter on a row number it estimates at a few rows, as a day has.
        SELECT RA.ID_LOTE_ABATE, COALESCE(PD.PESO, Q.PESO) * D.CAIXAS
          FROM (SELECT L.ID_TABELA_PCP, COUNT(*) AS CAIXAS, ROW_NUMBER() OVER (PARTITION BY L.ID_TABELA_PCP) AS N
                  FROM LOTE_ENTRADA L
                 WHERE L.DATA_IMPRESSA >= :DATA_ABATE AND L.DATA_IMPRESSA < add_days(:DATA_ABATE, 1)
                   AND NOT EXISTS (SELECT 1 FROM QUARTEIO QL WHERE QL.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA)
                   AND NOT EXISTS (SELECT 1
                                     FROM LOTE_ENTRADA L2
                                    INNER JOIN TABELA_PCP T2 ON T2.ID_TABELA_PCP = L2.ID_TABELA_PCP
                                    INNER JOIN ORDEM_PRODUCAO O2 ON O2.ID_TABELA_PCP = T2.ID_TABELA_PCP
                                    INNER JOIN PESAGEM_DESOSSA PD2 ON PD2.ID_ORDEM_PRODUCAO = O2.ID_ORDEM_PRODUCAO
                                    INNER JOIN QUARTEIO Q2 ON Q2.ID_LOTE_ENTRADA = PD2.ID_LOTE_ENTRADA
                                    WHERE L2.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA
                                      AND NOT EXISTS (SELECT 1 FROM QUARTEIO QL2
                                                       WHERE QL2.ID_LOTE_ENTRADA = L2.ID_LOTE_ENTRADA))
                 GROUP BY L.ID_TABELA_PCP) D
         INNER JOIN TABELA_PCP T ON T.ID_TABELA_PCP = D.ID_TABELA_PCP
         INNER JOIN ORDEM_PRODUCAO O ON O.ID_TABELA_PCP = T.ID_TABELA_PCP
         INNER JOIN PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO
         INNER JOIN QUARTEIO Q ON Q.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
         INNER JOIN REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
         WHERE D.N = 1
         UNION ALL
        -- offal: the slaughter lots of the order's day and company that weighed carcasses
        SELECT DISTINCT LA.ID_LOTE_ABATE, L.PESO
          FROM LOTE_ENTRADA L
         INNER JOIN PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
         INNER JOIN TABELA_PCP T ON T.ID_TABELA_PCP = L.ID_TABELA_PCP
         INNER JOIN LOTE_ABATE LA ON LA.DATA = T.DATA_PROGRAMACAO
         INNER JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
                                        AND OC.CODIGO_EMPRESA = T.CODIGO_EMPRESA
         INNER JOIN CARCACA_PESAGEM CP ON CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
         WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA
           AND P.TIPO_CLASSIFICACAO = 'MIU'
                       ) B
                 GROUP BY B.ID_LOTE_ABATE) B
       ) C
 GROUP BY C.DATA_ABATE, C.LOTE_RECEPCAO, C.PROCEDENCIA
 ORDER BY 1, 2, 3
