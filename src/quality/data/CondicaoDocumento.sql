-- The document number filter of the block lists, on the block B's
-- NUMERO_DOCUMENTO, by :OPERACAO: 0 contains, 1 starts with, 2 ends with,
-- 3 equals :NUMERO_DOCUMENTO; greater than 3 no condition; any other value
-- matches nothing. % and _ typed by the user act as wildcards in the first
-- three.
(   (:OPERACAO = 0 AND B.NUMERO_DOCUMENTO LIKE '%' || CAST(:NUMERO_DOCUMENTO AS VARCHAR) || '%')
 OR (:OPERACAO = 1 AND B.NUMERO_DOCUMENTO LIKE CAST(:NUMERO_DOCUMENTO AS VARCHAR) || '%')
 OR (:OPERACAO = 2 AND B.NUMERO_DOCUMENTO LIKE '%' || CAST(:NUMERO_DOCUMENTO AS VARCHAR))
 OR (:OPERACAO = 3 AND B.NUMERO_DOCUMENTO = CAST(:NUMERO_DOCUMENTO AS VARCHAR))
 OR :OPERACAO > 3)
