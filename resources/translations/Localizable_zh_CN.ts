<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Localizable</name>
    <message id="today">
        <source>today</source>
        <translation>今天</translation>
    </message>
    <message id="naviGationshare">
        <source>naviGationshare</source>
        <translation>分享</translation>
    </message>
    <message id="naviGationsync">
        <source>naviGationsync</source>
        <translation>同步</translation>
    </message>
    <message id="Synchronous">
        <source>Synchronous</source>
        <translation>本次同步</translation>
    </message>
    <message id="record">
        <source>record</source>
        <translation>条记录</translation>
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
    <message id="pleaseWait">
        <source>pleaseWait</source>
        <translation>正在搜索设备，请稍候</translation>
    </message>
    <message id="click_to_bind">
        <source>click_to_bind</source>
        <translation>点击设备进行绑定</translation>
    </message>
    <message id="searchingDevice">
        <source>searchingDevice</source>
        <translation>正在搜索设备</translation>
    </message>
    <message id="deviceNearPhone">
        <source>deviceNearPhone</source>
        <translation>请将设备靠近手机</translation>
    </message>
    <message id="research">
        <source>research</source>
        <translation>重新搜索</translation>
    </message>
    <message id="No_binding">
        <source>No_binding</source>
        <translation>暂不绑定</translation>
    </message>
    <message id="bindSuccess">
        <source>bindSuccess</source>
        <translation>绑定成功</translation>
    </message>
    <message id="bindFailed">
        <source>bindFailed</source>
        <translation>绑定失败</translation>
    </message>
    <message id="device_list">
        <source>device_list</source>
        <translation>我的设备</translation>
    </message>
    <message id="AllBindDevice">
        <source>AllBindDevice</source>
        <translation>已绑定的设备</translation>
    </message>
    <message id="Bind_NewDevice">
        <source>Bind_NewDevice</source>
        <translation>绑定新设备</translation>
    </message>
    <message id="Unbind_Device">
        <source>Unbind_Device</source>
        <translation>解绑</translation>
    </message>
    <message id="unbind_tip">
        <source>unbind_tip</source>
        <translation>确定要解除与该设备的绑定吗？</translation>
    </message>
    <message id="unbindSuccess">
        <source>unbindSuccess</source>
        <translation>解绑成功</translation>
    </message>
    <message id="unbindFailed">
        <source>unbindFailed</source>
        <translation>解绑失败</translation>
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
    <message id="setting">
        <source>setting</source>
        <translation>我的</translation>
    </message>
    <message id="device_power">
        <source>device_power</source>
        <translation>设备电量</translation>
    </message>
    <message id="device_version">
        <source>device_version</source>
        <translation>固件版本</translation>
    </message>
    <message id="device_serialNumber">
        <source>device_serialNumber</source>
        <translation>MAC地址</translation>
    </message>
    <message id="changeDevice">
        <source>changeDevice</source>
        <translation>切换设备</translation>
    </message>
    <message id="unBind_reBind">
        <source>unBind_reBind</source>
        <translation>解绑/重新绑定</translation>
    </message>
    <message id="unknown">
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message id="MyInfo">
        <source>MyInfo</source>
        <translation>个人资料</translation>
    </message>
    <message id="address">
        <source>address</source>
        <translation>地区</translation>
    </message>
    <message id="myLevel">
        <source>myLevel</source>
        <translation>等级</translation>
    </message>
    <message id="healthPoint">
        <source>healthPoint</source>
        <translation>健康值</translation>
    </message>
    <message id="loginOut_tip">
        <source>loginOut_tip</source>
        <translation>确定要退出登录吗？</translation>
    </message>
    <message id="MyFriends">
        <source>MyFriends</source>
        <translation>我的亲友</translation>
    </message>
    <message id="pk_challenge">
        <source>pk_challenge</source>
        <translation>PK挑战</translation>
    </message>
    <message id="ranking">
        <source>ranking</source>
        <translation>今日排行</translation>
    </message>
    <message id="Q&amp;A">
        <source>Q&amp;A</source>
        <translation>问答</translation>
    </message>
    <message id="task_award">
        <source>task_award</source>
        <translation>任务奖励</translation>
    </message>
    <message id="InviteFriends">
        <source>InviteFriends</source>
        <translation>邀请好友</translation>
    </message>
    <message id="helpCenter">
        <source>helpCenter</source>
        <translation>帮助中心</translation>
    </message>
    <message id="aboutPacelet">
        <source>aboutPacelet</source>
        <translation>关于迅鹿</translation>
    </message>
    <message id="Health_tip">
        <source>Health_tip</source>
        <translation>健康贴士</translation>
    </message>
    <message id="save">
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message id="Game_rule">
        <source>Game_rule</source>
        <translation>比赛规则</translation>
    </message>
    <message id="Bonus_scheme">
        <source>Bonus_scheme</source>
        <translation>奖励方案</translation>
    </message>
    <message id="Sponsors">
        <source>Sponsors</source>
        <translation>赞助商</translation>
    </message>
    <message id="Next_up">
        <source>Next_up</source>
        <translation>下期预告</translation>
    </message>
    <message id="beat_user">
        <source>beat_user</source>
        <translation>击败了全国的用户</translation>
    </message>
    <message id="Current_Competition">
        <source>Current_Competition</source>
        <translation>当前比赛</translation>
    </message>
    <message id="Schedule_review">
        <source>Schedule_review</source>
        <translation>赛程回顾</translation>
    </message>
</context>
</TS>
