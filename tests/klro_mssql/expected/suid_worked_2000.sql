-- select
CREATE PROCEDURE T_S AS 
BEGIN
  SELECT 
    ID,
    A,
    B
  FROM dbo.T
END

-- update
CREATE PROCEDURE T_U 
    @ID Int,
    @A Int,
    @B VarChar(20) AS
BEGIN
  UPDATE dbo.T SET
    A = @A,
    B = @B
  WHERE
    ID = @ID
END
-- insert
CREATE PROCEDURE T_I 
    @ID Int,
    @A Int,
    @B VarChar(20), 
    @NewID INT OUTPUT 
AS 
BEGIN
  INSERT INTO dbo.T (
    ID,
    A,
    B)
  VALUES (
    @ID,
    @A,
    @B)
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
    @ID Int,
    @A Int,
    @B VarChar(20) AS
BEGIN
  IF EXISTS ( SELECT * FROM dbo.T WHERE ID = @ID)
  UPDATE dbo.T SET
    A = @A,
    B = @B
  WHERE
    ID = @ID
  ELSE
  INSERT INTO dbo.T (
    ID,
    A,
    B)
  VALUES (
    @ID,
    @A,
    @B)
END
