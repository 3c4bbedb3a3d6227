<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Main</name>
    <message id="Main:更新固件中">
        <source>更新固件中</source>
        <translation>更新固件中</translation>
    </message>
    <message id="Main:updateRomFailed">
        <source>updateRomFailed</source>
        <translation>固件更新已中断,请将手环靠近手机后重新同步</translation>
    </message>
    <message id="Main:success">
        <source>success</source>
        <translation>更新成功</translation>
    </message>
</context>
</TS>
