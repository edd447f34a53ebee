-- The statements of the quality-control window's frame, one section each:
-- the company bar's code field. Description statements take the typed code
-- as :CHAVE.

-- @ListaEmpresa
SELECT 0 AS "Código", '<Todas>' AS "Razão Social"
UNION ALL
SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
  FROM EMPRESA E
 WHERE permissao_empresa(E.CODIGO_EMPRESA) = 1
 ORDER BY 1

-- @DescricaoEmpresa
SELECT E.RAZAO_SOCIAL AS DESCRICAO FROM EMPRESA E WHERE E.CODIGO_EMPRESA = :CHAVE
