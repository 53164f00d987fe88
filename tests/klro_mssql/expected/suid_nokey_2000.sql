-- select
CREATE PROCEDURE Log_S AS 
BEGIN
  SELECT 
    Msg
  FROM dbo.Log
END

-- update
No Primary Key available
-- insert
CREATE PROCEDURE Log_I 
    @Msg VarChar(80), 
    @NewID INT OUTPUT 
AS 
BEGIN
  INSERT INTO dbo.Log (
    Msg)
  VALUES (
    @Msg)
  SET @NewID = SCOPE_IDENTITY()
END
-- delete
No Primary Key available
-- insert/update
No Primary Key available
