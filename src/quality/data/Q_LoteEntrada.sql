-- The labels tab's list: one row per label box, the label row of the view
-- V_LOTE_ENTRADA (its state, traceability code, SIF, line and block
-- columns are defined there, once for every list of labels). Stored with
-- every filter block on; the search switches them all off and then on one
-- by one.
-- The outer select holds the filters on the view's computed columns.
-- The list's order (product, production time, label) and each box's count
-- QUANTIDADE_ETIQUETA are the module's (loadLabelQuery), made as the rows
-- arrive: both engines sorted a month's wide rows twice for them, by box
-- number for the count and then for the order, most of a search's time.
-- With the company's return blocking on, a label whose latest operation
-- blocked it under its own return report's block is left out; that
-- operation is the label row's, so the test reads no history of its own.
SELECT TMP.*
  FROM (SELECT LE.CODIGO_PRODUTO,
               LE.DATA_PRODUCAO,
               LE.ID_LOTE_ENTRADA,
               LE.NUMERO_CAIXA,
               CAST(:selecionar AS INTEGER) AS SELECIONADO,
               LE.ID_PALLET,
               LE.ID_TABELA_PCP,
               LE.ID_ORDEM_VENDA,
               LE.DATA_ABATE,
               LE.ID_LINHA_PRODUCAO,
               LE.PESO,
               LE.ID_RECEPCAO_ORIGEM,
               LE.ID_RASTREIO_ORIGEM,
               LE.DESCRICAO_PRODUTO,
               LE.DESCRICAO_ENDERECO,
               LE.DESCRICAO_CAMARA,
               LE.MERCADO_DESTINO,
               LE.STATUS,
               LE.CODIGO_RASTREABILIDADE,
               LE.SIF,
               LE.DATA_BLOQUEIO,
               LE.USUARIO_BLOQUEIO,
               LE.DESCRICAO_SETOR_INDUSTRIA,
               LE.DESCRICAO_MOTIVO_BLOQUEIO,
               LE.NUMERO_DOCUMENTO,
               LE.ID_RECEPCAO_PRODUTO,
               LE.ID_BOLETIM_OCORRENCIA_DEV,
               LE.DS_LINHA_PRODUCAO,
               LE.SITUACAO_BLOQUEIO,
               LE.ID_HIST_BLOQUEIO_LOTE_ENTRADA,
               LE.ID_BLOQUEIO_LOTE_ENTRADA,
               LE.OBSERVACAO_PARECER,
               LE.DOCUMENTO_ORIGEM,
               LE.LOTE_ORIGEM,
               LE.SIF_ORIGEM
          FROM V_LOTE_ENTRADA LE
         WHERE ((:ATIVA_BLOQUEIO_DEVOLUCAO = 1
                 AND NOT EXISTS (SELECT 1
                                   FROM BLOQUEIO_LOTE_ENTRADA B
                                  WHERE B.ID_BLOQUEIO_LOTE_ENTRADA = LE.ID_BLOQUEIO_LOTE_ENTRADA
                                    AND B.ID_BOLETIM_OCORRENCIA_DEV = LE.ID_BOLETIM_OCORRENCIA_DEV
                                    AND LE.BLOQUEADO_OPERACAO = 1))
                OR :ATIVA_BLOQUEIO_DEVOLUCAO = 0)
           AND (LE.SITUACAO_BLOQUEIO = :BLOQUEADO OR :BLOQUEADO = 2)
           /*P_EMPRESA(I)*/ AND LE.CODIGO_EMPRESA = :CODIGO_EMPRESA /*P_EMPRESA(F)*/
           /*P_ALMOXARIFADO(I)*/ AND LE.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO /*P_ALMOXARIFADO(F)*/
           /*P_LINHA_PRODUCAO(I)*/ AND LE.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO /*P_LINHA_PRODUCAO(F)*/
           /*P_SEM_LINHA_PRODUCAO(I)*/ AND LE.ID_LINHA_PRODUCAO IS NULL /*P_SEM_LINHA_PRODUCAO(F)*/
           /*P_DATA_BLOQUEIO(I)*/ AND LE.DATA_OPERACAO BETWEEN :DATA_BLOQUEIO_INI AND add_days(:DATA_BLOQUEIO_FIM, 0.99999)
           AND LE.SITUACAO_BLOQUEIO = 1 /*P_DATA_BLOQUEIO(F)*/
           /*P_DATA_PRODUCAO(I)*/ AND LE.DATA_PRODUCAO BETWEEN :DATA_PRODUCAO_INI AND :DATA_PRODUCAO_FIM /*P_DATA_PRODUCAO(F)*/
           /*P_DATA_EMBALAGEM(I)*/ AND LE.DATA_ETIQUETA BETWEEN :DATA_EMBALAGEM_INI AND :DATA_EMBALAGEM_FIM /*P_DATA_EMBALAGEM(F)*/
           /*P_DATA_ABATE(I)*/ AND LE.DATA_ABATE BETWEEN :DATA_ABATE_INI AND :DATA_ABATE_FIM /*P_DATA_ABATE(F)*/
           /*P_CAMARA(I)*/ AND LE.ID_CAMARA = :ID_CAMARA /*P_CAMARA(F)*/
           /*P_ENDERECO(I)*/ AND LE.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO /*P_ENDERECO(F)*/
           /*P_PALLET(I)*/ AND LE.ID_PALLET = :ID_PALLET /*P_PALLET(F)*/
           /*P_ORDEM_PRODUCAO(I)*/ AND LE.ID_TABELA_PCP = :ID_TABELA_PCP /*P_ORDEM_PRODUCAO(F)*/
           /*P_ORDEM_VENDA(I)*/ AND LE.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*P_ORDEM_VENDA(F)*/
           /*P_DESTINO(I)*/ AND LE.ID_DESTINO_ABATE = :ID_DESTINO_ABATE /*P_DESTINO(F)*/
           /*P_PRODUTO(I)*/ AND LE.CODIGO_PRODUTO = :CODIGO_PRODUTO /*P_PRODUTO(F)*/
           /*P_ETIQUETA(I)*/ AND LE.NUMERO_CAIXA = :NUMERO_CAIXA /*P_ETIQUETA(F)*/
           /*P_RECEPCAO(I)*/ AND LE.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO /*P_RECEPCAO(F)*/
           /*P_BO(I)*/ AND LE.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV /*P_BO(F)*/
           /*P_ETIQUETAS_ATIVAS(I)*/ AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0 AND LE.ID_PESAGEM_DESOSSA IS NULL /*P_ETIQUETAS_ATIVAS(F)*/
           /*P_ORDEM_RECEBIMENTO(I)*/ AND LE.ID_RECEPCAO_ORIGEM = :ID_RECEPCAO_ORIGEM /*P_ORDEM_RECEBIMENTO(F)*/
           /*P_ID_RASTREIO_ORIGEM(I)*/ AND LE.ID_RASTREIO_ORIGEM = :ID_RASTREIO_ORIGEM /*P_ID_RASTREIO_ORIGEM(F)*/
           /*P_DOCUMENTO_ORIGEM(I)*/ AND LE.DOCUMENTO_ORIGEM = :DOCUMENTO_ORIGEM /*P_DOCUMENTO_ORIGEM(F)*/
           /*P_LOTE_ORIGEM(I)*/ AND LE.LOTE_ORIGEM = :LOTE_ORIGEM /*P_LOTE_ORIGEM(F)*/
           /*P_SIF_ORIGEM(I)*/ AND LE.SIF_ORIGEM = :SIF_ORIGEM /*P_SIF_ORIGEM(F)*/
       ) TMP
 WHERE 1 = 1
   /*P_RASTREABILIDADE(I)*/ AND TMP.CODIGO_RASTREABILIDADE = :RASTREABILIDADE /*P_RASTREABILIDADE(F)*/
   /*P_SIF(I)*/ AND TMP.SIF = :SIF /*P_SIF(F)*/
