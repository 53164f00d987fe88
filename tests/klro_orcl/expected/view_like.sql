CREATE OR REPLACE VIEW HR.STAFF_V (ID, NAME)
AS
select id, name
  from emp
  where name like 'A%' -- 100% sure
/
