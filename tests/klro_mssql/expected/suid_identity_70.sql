-- select
CREATE PROCEDURE Orders_S AS 
BEGIN
  SELECT 
    ID,
    Twice,
    Total
  FROM dbo.Orders
END

-- update
CREATE PROCEDURE Orders_U 
    @ID Int,
    @Total Decimal(10) AS
BEGIN
  UPDATE dbo.Orders SET
    Total = @Total
  WHERE
    ID = @ID
END
-- insert
CREATE PROCEDURE Orders_I 
    @ID Int,
    @Total Decimal(10), 
    @NewID INT OUTPUT 
AS 
BEGIN
  INSERT INTO dbo.Orders (
    ID,
    Total)
  VALUES (
    @ID,
    @Total)
  SET @NewID = @@IDENTITY
END
-- delete
CREATE PROCEDURE Orders_D @ID Int AS
BEGIN
  DELETE FROM dbo.Orders
  WHERE ID = @ID
END
-- insert/update
CREATE PROCEDURE Orders_IU 
    @ID Int,
    @Total Decimal(10) AS
BEGIN
  IF EXISTS ( SELECT * FROM dbo.Orders WHERE ID = @ID)
  UPDATE dbo.Orders SET
    Total = @Total
  WHERE
    ID = @ID
  ELSE
  INSERT INTO dbo.Orders (
    ID,
    Total)
  VALUES (
    @ID,
    @Total)
END
