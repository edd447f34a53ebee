-- The returns tab's order and return occurrence report (B.O.) code fields,
-- one section each. They restrict each other: each list and each check takes
-- what the other field holds, bound as a number (0: any). Check statements
-- take the typed code as :CHAVE.

-- @ListaPedido
-- The orders that have a return occurrence report, once per report; with a
-- report typed, only its order.
SELECT P.SEQUENCIAL_PEDIDO AS "Pedido", P.CODIGO_CLIENTE AS "Cliente", C.RAZAO_SOCIAL AS "Razão Social",
       C.NOME_FANTAZIA AS "Fantasia"
  FROM PEDIDO P
  JOIN CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
  JOIN BOLETIM_OCORRENCIA_DEV O ON O.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
 WHERE (:ID_BOLETIM_OCORRENCIA_DEV = 0 OR O.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV)
 ORDER BY P.DATA_EMISSAO DESC, P.SEQUENCIAL_PEDIDO

-- @Pedido
-- The order typed with its reports (none: one row without a report). With a
-- report typed, that report's row comes first, so an order of several
-- reports is compared with the one the user chose.
SELECT P.SEQUENCIAL_PEDIDO, O.ID_BOLETIM_OCORRENCIA_DEV,
       'Data Emissão ' || SUBSTR(fmt_datetime(P.DATA_EMISSAO), 1, 10) AS DESCRICAO
  FROM PEDIDO P
  JOIN CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
  LEFT JOIN BOLETIM_OCORRENCIA_DEV O ON O.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
 WHERE P.SEQUENCIAL_PEDIDO = :CHAVE
 ORDER BY CASE WHEN O.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV THEN 0 ELSE 1 END,
          O.ID_BOLETIM_OCORRENCIA_DEV

-- @ListaBO
-- The physical returns that brought lots back; with an order typed, only
-- its reports.
SELECT O.ID_BOLETIM_OCORRENCIA_DEV AS "Número", O.DATA AS "Data", O.SEQUENCIAL_PEDIDO AS "Pedido",
       O.CODIGO_CLIENTE AS "Cliente", C.RAZAO_SOCIAL AS "Razão Social", C.NOME_FANTAZIA AS "Fantasia"
  FROM BOLETIM_OCORRENCIA_DEV O
  JOIN CLIENTE C ON C.CODIGO_CLIENTE = O.CODIGO_CLIENTE
 WHERE O.GERA_RECEPCAO_FISICA = 1
   AND EXISTS (SELECT 1 FROM LOTE_DEVOLUCAO L WHERE L.ID_BOLETIM_OCORRENCIA_DEV = O.ID_BOLETIM_OCORRENCIA_DEV)
   AND (:SEQUENCIAL_PEDIDO = 0 OR O.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)
 ORDER BY O.DATA DESC, O.ID_BOLETIM_OCORRENCIA_DEV

-- @BO
SELECT BO.SEQUENCIAL_PEDIDO, BO.OPERACAO, BO.CODIGO_CLIENTE, BO.GERA_RECEPCAO_FISICA,
       'Pedido: ' || COALESCE(CAST(BO.SEQUENCIAL_PEDIDO AS VARCHAR(20)), '') || ' - '
       || CASE WHEN BO.OPERACAO = 'I' THEN 'Integral' ELSE 'Parcial' END AS DESCRICAO
  FROM BOLETIM_OCORRENCIA_DEV BO
 WHERE BO.ID_BOLETIM_OCORRENCIA_DEV = :CHAVE
