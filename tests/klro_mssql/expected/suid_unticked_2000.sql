-- select
CREATE PROCEDURE T_S AS 
BEGIN
  SELECT 
    A
  FROM dbo.T
END

-- update
CREATE PROCEDURE T_U 
    @ID Int AS
BEGIN
  UPDATE dbo.T SET

  WHERE
    ID = @ID
END
-- insert
CREATE PROCEDURE T_I 
    @ID Int,
    @A Int, 
    @NewID INT OUTPUT 
AS 
BEGIN
  INSERT INTO dbo.T (
    ID,
    A)
  VALUES (
    @ID,
    @A)
  SET @NewID = SCOPE_IDENTITY()
END
-- delete
CREATE PROCEDURE T_D @ID Int AS
BEGIN
  DELETE FROM dbo.T
  WHERE ID = @ID
END
-- insert/update
CREATE PROCEDURE T_IU 
    @ID Int AS
BEGIN
  IF EXISTS ( SELECT * FROM dbo.T WHERE ID = @ID)
  UPDATE dbo.T SET

  WHERE
    ID = @ID
  ELSE
  INSERT INTO dbo.T (
    ID)
  VALUES (
    @ID)
END
