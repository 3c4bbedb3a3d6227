<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Localizable</name>
    <message id="today">
        <source>today</source>
        <translation>今天</translation>
    </message>
    <message id="homePageTab">
        <source>homePageTab</source>
        <translation>首页</translation>
    </message>
    <message id="circle">
        <source>circle</source>
        <translation>圈子</translation>
    </message>
    <message id="homeRanking">
        <source>homeRanking</source>
        <translation>排行</translation>
    </message>
    <message id="mine">
        <source>mine</source>
        <translation>我的</translation>
    </message>
    <message id="welcomeTouse">
        <source>welcomeTouse</source>
        <translation>欢迎使用迅鹿</translation>
    </message>
    <message id="sure">
        <source>sure</source>
        <translation>确定</translation>
    </message>
    <message id="cancel">
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
