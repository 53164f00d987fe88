ALTER TABLE HR.EMP
  DROP (
    NAME,
    CITY,
    NOTE
  )