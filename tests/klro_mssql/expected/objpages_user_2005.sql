EXEC sp_grantdbaccess 'carol', 'carol'
GO
EXEC sp_addrolemember 'clerks', 'carol'
GO
EXEC sp_addrolemember 'db_owner', 'carol'
GO
