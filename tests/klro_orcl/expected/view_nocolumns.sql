CREATE OR REPLACE VIEW HR.V 
AS
select * from dual
/
