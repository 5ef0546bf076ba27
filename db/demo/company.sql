-- Demo data of the company database KESTRAN_DEV in the embedded store.

INSERT INTO CUST (CUST_ID, CUST_PW, CULOGINYN, CUCODE, CUST_NAME, CUST_PHONE, WS_NEWDATE) VALUES
    ('demo',   'demo1234', 1, 'C000000101', '한빛물산',   '02-1234-5678', '2026-01-05 09:12:00'),
    ('newbie', 'new1234',  0, 'C000000102', '새봄유통',   '031-987-6543', '2026-11-30 17:40:00');

INSERT INTO Version (version, P_CREATE, P_ID, P_PW, P_INIT, P_HOST) VALUES
    ('1001', 0, '', '', 'KESTRAN_DEV', '');

INSERT INTO DAYCLASS (DACLASS, DACODE, DANAME, DASEQ) VALUES
    ('001', '001', '카고', 1), ('001', '002', '윙바디', 2), ('001', '003', '탑차', 3),
    ('001', '004', '냉동탑차', 4), ('001', '005', '냉장탑차', 5), ('001', '006', '리프트', 6),
    ('001', '007', '평판', 7), ('001', '008', '덤프', 8),
    ('002', '001', '1톤', 1), ('002', '002', '1.4톤', 2), ('002', '003', '2.5톤', 3),
    ('002', '004', '3.5톤', 4), ('002', '005', '5톤', 5), ('002', '006', '8톤', 6),
    ('002', '007', '11톤', 7), ('002', '008', '14톤', 8), ('002', '009', '18톤', 9),
    ('002', '010', '25톤', 10), ('002', '011', '추레라', 11),
    ('003', '001', '지게차', 1), ('003', '002', '수작업', 2), ('003', '003', '호이스트', 3),
    ('003', '004', '장재물', 4), ('003', '005', '컨베이어', 5), ('003', '006', '상관없음', 6),
    ('004', '001', '독차', 1), ('004', '002', '혼적', 2),
    ('029', '001', '지금', 1), ('029', '002', '오늘', 2), ('029', '003', '내일', 3),
    ('029', '004', '당착', 4), ('029', '005', '월착', 5);

INSERT INTO ForbiddenCode (FNAME) VALUES ('도박'), ('불법'), ('마약'), ('casino');

INSERT INTO CLIENT (CLCODE, CLNAME, CLCAR_NUMBER, CLPHONE, CLSAUPNO, DRIVER_NM, CLCAR_SDATE,
                    CLCAR_EDATE, CLCAR_PRICE, CLSAWON1, CLSATEL1, CLSAWON2, CLSATEL2) VALUES
    ('0000114639', '케스트란공차', '서울80바1234', '010-2000-1000', '214-81-00001', '김운송',
     '2026-01-01', '2026-12-31', 100000000, '', '', '', ''),
    ('0000114640', '박기사', '경기91사5678', '010-3000-2000', '135-02-11111', '박상철',
     '2026-03-01', '2027-02-28', 50000000, '', '', '', ''),
    ('0000114641', '이차주', '부산85아4321', '010-4000-3000', '605-12-22222', '이동수',
     '2026-05-10', '2027-05-09', 70000000, '', '', '', ''),
    ('C000000101', '한빛물산', '', '02-1234-5678', '110-81-33333', '',
     NULL, NULL, 0, '최과장', '02-1234-5679', '정대리', '02-1234-5680');

-- Layout of the truck list (sub code 153) and of the dispatch history (sub code 155).
INSERT INTO ZevFormEnv (UserNO, SubCode, ZevFCode, ZevFieldName, ZevCaption, ZevPosition,
                        ZevFormWidth, ZevPrtWidth, ZevReadOnly, ZevFormAlign, ZevPrtAlign,
                        ZevGridVisible, ZEVPRTVISIBLE, ZEVUSE, ZevDataType, ZEVTITLEALIGN) VALUES
    ('00', '153', 1, 'CLNAME', '차주명', 1, 80, 80, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 2, 'CAR_GUBUN', '구분', 2, 50, 50, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 3, 'CLCAR_NUMBER', '차량번호', 3, 100, 100, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 4, 'CLPHONE', '연락처', 4, 110, 110, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 5, 'START_POI', '대기지역', 5, 180, 180, 'Y', 'L', 'L', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 6, 'END_POI', '하차지역', 6, 180, 180, 'Y', 'L', 'L', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 7, 'AMOUNT', '희망운임', 7, 90, 90, 'Y', 'R', 'R', 'Y', 'Y', 'Y', 'wdtFloat', 'C'),
    ('00', '153', 8, 'TRK_TON', '톤수', 8, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 9, 'MIX_TYPE', '혼적여부', 9, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 10, 'START_TYPE_STR', '상차예정시간', 10, 90, 90, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 11, 'END_TYPE_STR', '하차예정시간', 11, 90, 90, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 12, 'TRK_TYPE', '차종', 12, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 13, 'TR_METHOD', '상하차방법', 13, 80, 80, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 14, 'TRK_LENGTH', '적재함길이(m)', 14, 90, 90, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 15, 'TRK_AREA', '넓이(m)', 15, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 16, 'TRK_HEIGHT', '높이(m)', 16, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 17, 'STATUS', '상태', 17, 70, 70, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 18, 'CLCAR_SDATE', '적재물보험시작', 18, 90, 90, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 19, 'CLCAR_EDATE', '적재물보험종료', 19, 90, 90, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 20, 'CLCAR_PRICE', '적재물보험금액', 20, 100, 100, 'Y', 'R', 'R', 'Y', 'Y', 'Y', 'wdtFloat', 'C'),
    ('00', '153', 21, 'ACTIVE_DATE', '대기일시', 21, 110, 110, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 22, 'TR_GPS', '위치', 22, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '153', 23, 'ZEVNUM', 'ZEVNUM', 23, 60, 60, 'Y', 'C', 'C', 'N', 'N', 'Y', '', 'C'),
    ('00', '153', 24, 'CLCODE', 'CLCODE', 24, 60, 60, 'Y', 'C', 'C', 'N', 'N', 'Y', '', 'C'),
    ('00', '153', 25, 'SHCODE', 'SHCODE', 25, 60, 60, 'Y', 'C', 'C', 'N', 'N', 'Y', '', 'C'),
    ('00', '153', 26, 'TRECODE', 'TRECODE', 26, 60, 60, 'Y', 'C', 'C', 'N', 'N', 'Y', '', 'C'),
    ('00', '153', 27, 'RESPON_YN', '책임배차', 27, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', 'wdtBool', 'C'),
    ('00', '155', 1, 'ZEVNUM', '순번', 1, 50, 50, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 2, 'STATUS', '상태', 2, 70, 70, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 3, 'MCLNAME', '거래처명', 3, 100, 100, 'Y', 'L', 'L', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 4, 'CLSAWON1', '상차담당연락처', 4, 160, 160, 'Y', 'L', 'L', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 5, 'CLSAWON2', '하차담당연락처', 5, 160, 160, 'Y', 'L', 'L', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 6, 'START_POI', '상차지역', 6, 160, 160, 'Y', 'L', 'L', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 7, 'END_POI', '하차지역', 7, 160, 160, 'Y', 'L', 'L', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 8, 'TRANS_INFO', '화물정보', 8, 200, 200, 'Y', 'L', 'L', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 9, 'DISPATCH_DATE', '배차일자', 9, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 10, 'CAR_NO', '차량번호', 10, 100, 100, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 11, 'DRIVER_NM', '기사명', 11, 70, 70, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 12, 'DRV_TEL', '휴대전화', 12, 110, 110, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 13, 'ACC_TYPE', '결재방법', 13, 90, 90, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 14, 'TRANS_AMT', '운송료', 14, 90, 90, 'Y', 'R', 'R', 'Y', 'Y', 'Y', 'wdtFloat', 'C'),
    ('00', '155', 15, 'COMM_AMT', '수수료', 15, 80, 80, 'Y', 'R', 'R', 'Y', 'Y', 'Y', 'wdtFloat', 'C'),
    ('00', '155', 16, 'WS_NEWDATE', '최초등록일시', 16, 130, 130, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 17, 'WS_NEWUSER', '최초등록자', 17, 70, 70, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 18, 'WS_EDTDATE', '최종수정일시', 18, 130, 130, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 19, 'WS_EDTUSER', '최종수정자', 19, 70, 70, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 20, 'TRK_TYPE', '차종', 20, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 21, 'TRK_TON', '톤수', 21, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 22, 'TRK_LENGTH', '적재함길이(m)', 22, 90, 90, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 23, 'TRK_HEIGHT', '높이(m)', 23, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 24, 'TRK_AREA', '넓이(m)', 24, 60, 60, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 25, 'TR_METHOD', '상하차방법', 25, 80, 80, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C'),
    ('00', '155', 26, 'CLSAUPNO', '사업자번호', 26, 100, 100, 'Y', 'C', 'C', 'Y', 'Y', 'Y', '', 'C');

-- Codes of the truck and dispatch lists shown by their names: the truck columns take the names
-- from the code table, the states and the payment method from fixed texts.
UPDATE ZevFormEnv SET ZEVGRIDSELECT = '테이블값표시(컴보박스)',
                      ZEVGRIDCOMBO = 'DAYCLASS,DANAME,DACODE,DACLASS,001'
 WHERE SubCode = '153' AND ZevFieldName = 'TRK_TYPE';
UPDATE ZevFormEnv SET ZEVGRIDSELECT = '테이블값표시(컴보박스)',
                      ZEVGRIDCOMBO = 'DAYCLASS,DANAME,DACODE,DACLASS,002'
 WHERE SubCode = '153' AND ZevFieldName = 'TRK_TON';
UPDATE ZevFormEnv SET ZEVGRIDSELECT = '테이블값표시(컴보박스)',
                      ZEVGRIDCOMBO = 'DAYCLASS,DANAME,DACODE,DACLASS,003'
 WHERE SubCode = '153' AND ZevFieldName = 'TR_METHOD';
UPDATE ZevFormEnv SET ZEVGRIDSELECT = '테이블값표시(컴보박스)',
                      ZEVGRIDCOMBO = 'DAYCLASS,DANAME,DACODE,DACLASS,004'
 WHERE SubCode = '153' AND ZevFieldName = 'MIX_TYPE';
UPDATE ZevFormEnv SET ZEVGRIDSELECT = '정한문구표시(컴보박스)',
                      ZEVGRIDCOMBO = '공차등록,공차대기,협의시작,협의종료',
                      ZEVGRIDVALUE = '10,20,30,40'
 WHERE SubCode = '153' AND ZevFieldName = 'STATUS';
UPDATE ZevFormEnv SET ZEVGRIDSELECT = '정한문구표시(컴보박스)',
                      ZEVGRIDCOMBO = '배차협의,배차확정,운행시작,운행완료,배차취소',
                      ZEVGRIDVALUE = '20,50,60,90,99'
 WHERE SubCode = '155' AND ZevFieldName = 'STATUS';
UPDATE ZevFormEnv SET ZEVGRIDSELECT = '정한문구표시(컴보박스)',
                      ZEVGRIDCOMBO = '후불(인수증),선/착불',
                      ZEVGRIDVALUE = '001,002'
 WHERE SubCode = '155' AND ZevFieldName = 'ACC_TYPE';
