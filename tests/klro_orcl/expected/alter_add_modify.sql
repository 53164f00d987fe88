ALTER TABLE HR.EMP
  ADD (
    AGE Number(3),
    "Net Sum" Number(8, 2) DEFAULT 0 NOT NULL
  )
  MODIFY (
    CITY VarChar2(40),
    NOTE NOT NULL
  )