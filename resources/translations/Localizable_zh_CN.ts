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
    <message id="stepWord">
        <source>stepWord</source>
        <translation>步</translation>
    </message>
    <message id="movementDistance">
        <source>movementDistance</source>
        <translation>运动距离</translation>
    </message>
    <message id="heat">
        <source>heat</source>
        <translation>消耗热量</translation>
    </message>
    <message id="lastWeekAveger">
        <source>lastWeekAveger</source>
        <translation>上周日均</translation>
    </message>
    <message id="sleepHour">
        <source>sleepHour</source>
        <translation>睡眠(小时)</translation>
    </message>
    <message id="kilometre">
        <source>kilometre</source>
        <translation>公里</translation>
    </message>
    <message id="kilocalorie">
        <source>kilocalorie</source>
        <translation>千卡</translation>
    </message>
    <message id="stepCount">
        <source>stepCount</source>
        <translation>步</translation>
    </message>
    <message id="depthWord">
        <source>depthWord</source>
        <translation>深睡</translation>
    </message>
    <message id="hourWord">
        <source>hourWord</source>
        <translation>小时</translation>
    </message>
    <message id="runWord">
        <source>runWord</source>
        <translation>跑步</translation>
    </message>
    <message id="walkWord">
        <source>walkWord</source>
        <translation>步行</translation>
    </message>
    <message id="spendTime">
        <source>spendTime</source>
        <translation>历时</translation>
    </message>
    <message id="distance">
        <source>distance</source>
        <translation>距离(公里)</translation>
    </message>
    <message id="speed">
        <source>speed</source>
        <translation>速度(公里/时)</translation>
    </message>
    <message id="pace">
        <source>pace</source>
        <translation>配速</translation>
    </message>
    <message id="NodataNotice">
        <source>NodataNotice</source>
        <translation>暂无运动记录。戴上手环走一走，同步后就能看到每一段步行和跑步。</translation>
    </message>
    <message id="loginGood">
        <source>loginGood</source>
        <translation>记录每一步，让运动更简单</translation>
    </message>
    <message id="loginStandAgree">
        <source>loginStandAgree</source>
        <translation>登录或注册即表示您同意</translation>
    </message>
    <message id="login_policy">
        <source>login_policy</source>
        <translation>用户协议与隐私政策</translation>
    </message>
    <message id="login">
        <source>login</source>
        <translation>登录</translation>
    </message>
    <message id="register">
        <source>register</source>
        <translation>注册</translation>
    </message>
    <message id="Phone">
        <source>Phone</source>
        <translation>手机号</translation>
    </message>
    <message id="PassWord">
        <source>PassWord</source>
        <translation>密码</translation>
    </message>
    <message id="forgetPassWord">
        <source>forgetPassWord</source>
        <translation>忘记密码？</translation>
    </message>
    <message id="inputPhoneNumber">
        <source>inputPhoneNumber</source>
        <translation>请输入手机号</translation>
    </message>
    <message id="confirm">
        <source>confirm</source>
        <translation>请输入密码</translation>
    </message>
    <message id="loading">
        <source>loading</source>
        <translation>加载中…</translation>
    </message>
    <message id="changePassWord">
        <source>changePassWord</source>
        <translation>修改密码</translation>
    </message>
    <message id="Get_verification_code">
        <source>Get_verification_code</source>
        <translation>获取验证码</translation>
    </message>
    <message id="getCodeStandAgree">
        <source>getCodeStandAgree</source>
        <translation>点击获取验证码即表示您已阅读并同意：</translation>
    </message>
    <message id="register_policy">
        <source>register_policy</source>
        <translation>用户协议与隐私政策</translation>
    </message>
    <message id="save">
        <source>save</source>
        <translation>保存</translation>
    </message>
</context>
</TS>
