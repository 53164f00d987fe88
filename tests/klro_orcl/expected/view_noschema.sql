CREATE OR REPLACE VIEW V (A, B)
AS
select a, b from t