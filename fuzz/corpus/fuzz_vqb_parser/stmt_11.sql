select * from t -- comment
 where /* block */ a <> 1 and b >= 2 and c <= 3