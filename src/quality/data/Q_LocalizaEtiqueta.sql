-- The label field's lookup: company, warehouse and product of a box that is
-- neither cancelled nor shipped, found by its label number (P_ETIQUETA) or
-- by its pallet (P_PALLET). The pallet number arrives as text and is cast
-- on the parameter's side, so that the pallet index serves the comparison.
SELECT AL.CODIGO_EMPRESA,
       LE.CODIGO_ALMOXARIFADO,
       LE.SEQUENCIAL_PRODUTO,
       PR.CODIGO_PRODUTO
  FROM LOTE_ENTRADA LE
 INNER JOIN ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
 INNER JOIN PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
 WHERE LE.CANCELADO = 0
   AND LE.EXPEDIDO = 0
   /*P_ETIQUETA(I)*/ AND LE.NUMERO_CAIXA = :NUMERO_CAIXA /*P_ETIQUETA(F)*/
   /*P_PALLET(I)*/ AND LE.ID_PALLET = CAST(:ID_PALLET AS BIGINT) /*P_PALLET(F)*/
 ORDER BY LE.ID_LOTE_ENTRADA
