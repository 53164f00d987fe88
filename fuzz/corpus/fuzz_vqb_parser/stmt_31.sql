select a from t
union select b from u