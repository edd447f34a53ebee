-- The returns tab's list: one row per block of the company held for a
-- customer return (its return occurrence report, with the customer and the
-- return invoice), pending analysis (SITUACAO 0: no release recorded on the
-- block) or analysed (1), with the distinct labels of its history, those of
-- them released under it, the weight it put on hold and the result of the
-- analyses. :SITUACAO 2 lists both; order and report 0 mean any.
-- The list starts from the company's return blocks (their partial index) and
-- counts and weighs each listed block through its own history rows (their
-- block index), so that its cost follows the blocks it lists, however long
-- the history of the plant.
SELECT T.*,
       CASE WHEN T.SITUACAO = 0 THEN 'Pendente de análise' ELSE 'Analisado' END AS SITUACAO_DESCRICAO,
       CASE WHEN T.QTDE_ETIQUETAS_DESBLOQUEADA = 0 THEN 'Não liberado'
            WHEN T.QTDE_ETIQUETAS_DESBLOQUEADA <> T.QTDE_ETIQUETAS THEN 'Liberado parcial'
            ELSE 'Liberado Integral' END AS RESULTADO
  FROM (SELECT 0 AS SELECIONADO,
               B.ID_BLOQUEIO_LOTE_ENTRADA,
               B.CODIGO_EMPRESA,
               B.ID_SETOR_INDUSTRIA,
               SETOR.CODIGO_SETOR,
               SETOR.DESCRICAO AS DESCRICAO_SETOR,
               B.ID_MOTIVO_BLOQUEIO,
               MOTIVO.CODIGO_MOTIVO_BLOQUEIO,
               MOTIVO.DESCRICAO AS DESCRICAO_MOTIVO,
               B.ID_BOLETIM_OCORRENCIA_DEV,
               B.NUMERO_DOCUMENTO,
               B.OBSERVACAO,
               B.USUARIO_BLOQUEIO,
               B.DATA_BLOQUEIO,
               B.PARECER_DESBLOQUEIO,
               B.USUARIO_DESBLOQUEIO,
               B.DATA_DESBLOQUEIO,
               CASE WHEN B.DATA_DESBLOQUEIO IS NULL THEN 0 ELSE 1 END AS SITUACAO,
               (SELECT COUNT(DISTINCT H.ID_LOTE_ENTRADA) FROM HIST_BLOQUEIO_LOTE_ENTRADA H
                 WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA) AS QTDE_ETIQUETAS,
               (SELECT COUNT(DISTINCT H.ID_LOTE_ENTRADA) FROM HIST_BLOQUEIO_LOTE_ENTRADA H
                 WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA AND H.BLOQUEADO = 0)
                 AS QTDE_ETIQUETAS_DESBLOQUEADA,
               (SELECT SUM(LE.PESO) FROM HIST_BLOQUEIO_LOTE_ENTRADA H
                  JOIN LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA
                 WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA AND H.BLOQUEADO = 1) AS PESO_ETIQUETAS,
               C.CODIGO_CLIENTE,
               C.RAZAO_SOCIAL AS RAZAO_CLIENTE,
               C.NOME_FANTAZIA AS NOME_FANTASIA_CLIENTE,
               BO_DEV.SEQUENCIAL_PEDIDO,
               BO_DEV.SEQUENCIAL_NOTA_ENTRADA,
               NT.NOTA_ENTRADA,
               NT.SERIE,
               NT.ESPECIE,
               BO_DEV.SEQUENCIAL_NOTA_SAIDA,
               BO_DEV.ID_ARMAZEM_EXPORTACAO,
               BO_DEV.ID_REMESSA_ARMAZENAGEM
          FROM BLOQUEIO_LOTE_ENTRADA B
          JOIN MOTIVO_BLOQUEIO MOTIVO ON MOTIVO.ID_MOTIVO_BLOQUEIO = B.ID_MOTIVO_BLOQUEIO
          JOIN SETOR_INDUSTRIA SETOR ON SETOR.ID_SETOR_INDUSTRIA = B.ID_SETOR_INDUSTRIA
          JOIN BOLETIM_OCORRENCIA_DEV BO_DEV ON BO_DEV.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV
          JOIN CLIENTE C ON C.CODIGO_CLIENTE = BO_DEV.CODIGO_CLIENTE
          LEFT JOIN NOTA_ENTRADA NT ON NT.SEQUENCIAL_NOTA_ENTRADA = BO_DEV.SEQUENCIAL_NOTA_ENTRADA
         WHERE B.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND B.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL
           AND (COALESCE(:SEQUENCIAL_PEDIDO, 0) = 0 OR BO_DEV.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)
           AND (COALESCE(:ID_BOLETIM_OCORRENCIA_DEV, 0) = 0 OR B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV)
           AND (:SITUACAO = 2 OR (:SITUACAO = 0 AND B.DATA_DESBLOQUEIO IS NULL)
                OR (:SITUACAO = 1 AND B.DATA_DESBLOQUEIO IS NOT NULL))
           AND {CONDICAO_DOCUMENTO}
           /*P_DATA_BLOQUEIO(I)*/ AND B.DATA_BLOQUEIO BETWEEN :DATA_BLOQUEIO_INI AND add_days(:DATA_BLOQUEIO_FIM, 0.99999) /*P_DATA_BLOQUEIO(F)*/
       ) T
 ORDER BY T.DATA_BLOQUEIO, T.CODIGO_EMPRESA, T.ID_BLOQUEIO_LOTE_ENTRADA
