#pragma once

// Four diagnoses and eight arguments whose sort numbers follow the alphabet where the bytes of
// the names do not ("Abdominal pain" before "ALT raised", "Échinococcose" before "Malaria").
// Fever has the synonym Pyrexia, Stool examination is a group argument, Hiccups bears on no
// diagnosis, Adult man is a patient kind (TTYPE 0) and ALT raised a laboratory finding.
inline const char *const lectureFixture = R"(
INSERT INTO DIAG (NRZ, ZIEKE, DIAG_SORTNR, TELLER) VALUES (1, 'Malaria', 3, 0), (2, 'Typhoid', 4, 0),
 (3, 'Échinococcose', 2, 0), (4, 'Amoebiasis', 1, 0);
INSERT INTO SYM (NRS, SYMPE, SYM_SORTNR, TTYPE, EXPAND) VALUES (11, 'Abdominal pain', 1, 2, 0),
 (13, 'Adult man', 2, 0, 0), (12, 'ALT raised', 3, 4, 0), (16, 'Crab''s claw', 4, 3, 0), (10, 'Fever', 5, 2, 0),
 (17, 'Hiccups', 6, 3, 0), (14, 'Splenomegaly', 7, 3, 0), (15, 'Stool examination', 8, 4, 1);
INSERT INTO LINGUESYM (NRS, SYMPE, TTYPE) SELECT NRS, SYMPE, TTYPE FROM SYM;
INSERT INTO EXPANDS (NRSEXP, NRSARG, CONTCONS) VALUES (15, 12, 0);
INSERT INTO SYNOEN (NRS, SYMPE, SORTNR, TELLER) VALUES (11, 'Abdominal pain', 1, 0), (13, 'Adult man', 2, 0),
 (12, 'ALT raised', 3, 0), (16, 'Crab''s claw', 4, 0), (10, 'Fever', 5, 0), (17, 'Hiccups', 6, 0), (10, 'Pyrexia', 7, 0),
 (14, 'Splenomegaly', 8, 0), (15, 'Stool examination', 9, 0);
INSERT INTO ASSOCDATA (NRZ, NRS, CONT_SENS, CONT_PC, CONT_PE, PCE_REF, SELECTION) VALUES
 (1, 10, 0.9, 1.2, 5.9, '14', 0), (1, 14, 0.5, 2.0, 1.0, '21', -1), (1, 12, 0.3, 0, 0.2, '00', 0), (1, 13, 0.5, 1, 1, '11', 0),
 (2, 10, 0.95, 1.0, 3.0, '13', 0), (2, 11, 0.6, 2.0, 1.0, '21', 0), (2, 12, 0.4, 2.0, 0.5, '20', 0),
 (3, 11, 0.7, 3.0, 2.0, '32', 0), (3, 16, 0.2, 4.0, 0.1, '40', 0),
 (4, 10, 0.3, 0.5, 0.1, '00', 0), (4, 11, 0.8, 2.5, 3.0, '33', 0), (4, 12, 0.2, 1.5, 0.1, '10', 0);
INSERT INTO PC_PE_BMP (PCE_REF, PCE_BMP) VALUES ('14', 'p14'), ('21', 'p21'), ('00', 'p00'), ('11', 'p11'), ('13', 'p13'),
 ('20', 'p20'), ('32', 'p32'), ('40', 'p40'), ('33', 'p33'), ('10', 'p10');
)";
