CREATE OR REPLACE VIEW HR.V (A, B)
AS
select a, b from t
/
COMMENT ON TABLE HR.V IS 'Active staff'
/
