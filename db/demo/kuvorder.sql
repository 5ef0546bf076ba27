-- Demo data of the central database KUVORDER in the embedded store. The company directory row
-- takes its passwords and host from the service profile (bound by scripts/demo-service).

INSERT INTO KUVCUSTOMER (WCSCODE, WCSDB, WCSPW, WCSNAME, WCSIP, WCSPORT, MSSQLID, MSSQLPW) VALUES
    ('W-00000240', 'KESTRAN_DEV', :CompanyPassword, '케스트란', :SqlHost, :SqlPort, :SqlUser,
     :SqlPassword);

INSERT INTO KUVREMOTE (PRGNAME, REMOTE_SITE) VALUES ('KUVSALE', 'http://127.0.0.1:18080/remote');

INSERT INTO KUVGONGJI (GJ_GUBUN, GJ_TITLE, GJ_CONTENT, WS_NEWDATE) VALUES
    ('001', '데모 서비스 안내', '이 서비스는 데모 자료로 운영됩니다.', '2026-12-01 09:00:00');
