<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ContentWidget</name>
    <message>
        <location filename="../home/HomeWidget.cpp" line="35"/>
        <source>Realtime Video</source>
        <translation>实时视频</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="37"/>
        <source>Event Center</source>
        <translation>事件中心</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="39"/>
        <source>Playback</source>
        <translation>回放</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="41"/>
        <source>Emap Show</source>
        <translation>电子地图</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="42"/>
        <source>User Manage</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="44"/>
        <source>Plan Config</source>
        <translation>预案配置</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="46"/>
        <source>Resource Manage</source>
        <translation>资源管理</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="48"/>
        <source>Event Plan</source>
        <translation>事件预案</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="50"/>
        <source>Emap Config</source>
        <translation>电子地图配置</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="61"/>
        <source>Record Download</source>
        <translation>录像下载</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="62"/>
        <source>Basic Config</source>
        <translation>基本配置</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="63"/>
        <source>Version Info</source>
        <translation>版本信息</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="64"/>
        <source>Operation Log</source>
        <translation>操作日志</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="139"/>
        <source>Business</source>
        <translation>业务</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="160"/>
        <source>App Config</source>
        <translation>应用配置</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="182"/>
        <source>Overview</source>
        <translation>概览</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="190"/>
        <source>Num</source>
        <translation>总数</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="190"/>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="190"/>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="214"/>
        <source>Client</source>
        <translation>客户端</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="229"/>
        <source>Net</source>
        <translation>网络</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="229"/>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="229"/>
        <source>Memory</source>
        <translation>内存</translation>
    </message>
    <message>
        <location filename="../home/HomeWidget.cpp" line="249"/>
        <source>Toolkit</source>
        <translation>工具箱</translation>
    </message>
</context>
<context>
    <name>FirstRun</name>
    <message>
        <location filename="../login/FirstRun.cpp" line="61"/>
        <source>First run,please set an administrator account</source>
        <translation>首次运行，请设置管理员账号</translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="67"/>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="67"/>
        <source>PassWord:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="67"/>
        <source>Reenter password:</source>
        <translation>确认密码：</translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="91"/>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="117"/>
        <source>Name is empty!</source>
        <translation>名称为空！</translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="122"/>
        <source>Passwords is empty!</source>
        <translation>密码为空！</translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="127"/>
        <source>Passwords don&apos;t match!</source>
        <translation>两次密码不一致！</translation>
    </message>
    <message>
        <location filename="../login/FirstRun.cpp" line="168"/>
        <source>The administrator account could not be saved!</source>
        <translation>无法保存管理员账号！</translation>
    </message>
</context>
<context>
    <name>LanguageManage</name>
    <message>
        <location filename="../program/main.cpp" line="113"/>
        <source>Language failed to load!</source>
        <translation>语言加载失败！</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <location filename="../login/LoginWindow.cpp" line="152"/>
        <source>English(US)</source>
        <translation>English(US)</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="153"/>
        <source>Chinese(CHS)</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="154"/>
        <source>Russian(RU)</source>
        <translation>Русский</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="155"/>
        <source>Chinese(CHT)</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="156"/>
        <source>UserName: </source>
        <translation>用户名：</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="157"/>
        <source>PassWord: </source>
        <translation>密码：</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="158"/>
        <location filename="../login/LoginWindow.cpp" line="280"/>
        <source>ACCOUNT</source>
        <translation>账号</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="159"/>
        <location filename="../login/LoginWindow.cpp" line="265"/>
        <location filename="../login/LoginWindow.cpp" line="282"/>
        <source>PASSWORD</source>
        <translation>密码</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="160"/>
        <source>Keep Password</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="161"/>
        <location filename="../login/LoginWindow.cpp" line="180"/>
        <source>Auto Login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="166"/>
        <location filename="../login/LoginWindow.cpp" line="238"/>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="211"/>
        <source>User name can not be empty!</source>
        <translation>用户名不能为空！</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="216"/>
        <source>LOGGING</source>
        <translation>登录中</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="230"/>
        <source>user %1 succeed to login system!</source>
        <translation>用户 %1 登录系统成功！</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="244"/>
        <source>UserName is invalid!</source>
        <translation>用户名无效！</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="247"/>
        <source>PassWord is invalid!</source>
        <translation>密码错误！</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="280"/>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="282"/>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <location filename="../login/LoginWindow.cpp" line="324"/>
        <source>Switching languages will restart the client,
determine if you want to do it</source>
        <translation>切换语言将重启客户端，
确定要切换吗？</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="78"/>
        <source>Has no enough right!</source>
        <translation>权限不足！</translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="137"/>
        <source>Loading Database...</source>
        <translation>正在加载数据库...</translation>
    </message>
    <message>
        <source>Create RealMonitorWidget</source>
        <translation>创建实时监控</translation>
    </message>
    <message>
        <source>Create event center</source>
        <translation>创建事件中心</translation>
    </message>
    <message>
        <source>Create query record</source>
        <translation>创建录像查询</translation>
    </message>
    <message>
        <source>Create event deal</source>
        <translation>创建事件处理</translation>
    </message>
    <message>
        <source>Create resource manege</source>
        <translation>创建资源管理</translation>
    </message>
    <message>
        <source>Create event plan</source>
        <translation>创建事件预案</translation>
    </message>
    <message>
        <source>Create eMap</source>
        <translation>创建电子地图</translation>
    </message>
    <message>
        <source>Create user manager</source>
        <translation>创建用户管理</translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="145"/>
        <source>Show main window</source>
        <translation>显示主窗口</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="17"/>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="244"/>
        <source>No Right Emap!</source>
        <translation>没有电子地图权限！</translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="412"/>
        <source>Exit the program?</source>
        <translation>退出程序？</translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="418"/>
        <source>user %1 succeed to shutdown the app!</source>
        <translation>用户 %1 关闭程序成功！</translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="428"/>
        <source>Logout current user?</source>
        <translation>注销当前用户？</translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="431"/>
        <source>user %1 succeed to logout system!</source>
        <translation>用户 %1 注销成功！</translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindow.cpp" line="446"/>
        <source>Are you sure you want to lock the screen?</source>
        <translation>确定要锁定屏幕吗？</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="18"/>
        <source>Emap</source>
        <translation>电子地图</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="19"/>
        <source>Monitor 1</source>
        <translation>监控 1</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="20"/>
        <source>Monitor 2</source>
        <translation>监控 2</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="21"/>
        <source>Monitor 3</source>
        <translation>监控 3</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="22"/>
        <source>Monitor 4</source>
        <translation>监控 4</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="23"/>
        <source>Event Center</source>
        <translation>事件中心</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="24"/>
        <source>Playback</source>
        <translation>回放</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="25"/>
        <source>Event History</source>
        <translation>事件历史</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="26"/>
        <source>Plan Config</source>
        <translation>预案配置</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="27"/>
        <source>Resource Manage</source>
        <translation>资源管理</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="28"/>
        <source>Event Plan</source>
        <translation>事件预案</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="29"/>
        <source>Visitor System</source>
        <translation>访客系统</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="30"/>
        <source>Person Profiles</source>
        <translation>人员档案</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="31"/>
        <source>Realtime Face Match</source>
        <translation>实时人脸比对</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="32"/>
        <source>Face Search</source>
        <translation>人脸检索</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="33"/>
        <source>Gate Guard</source>
        <translation>门禁</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="34"/>
        <source>User Manage</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="35"/>
        <source>System Setup</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="36"/>
        <source>Sub Stations</source>
        <translation>子站</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="37"/>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <location filename="../mainwindow/PageRights.cpp" line="38"/>
        <source>Operation Log</source>
        <translation>操作日志</translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindowPlanViews.cpp" line="172"/>
        <source>Please select a planview!</source>
        <translation>请选择一个预案！</translation>
    </message>
    <message>
        <location filename="../mainwindow/MainWindowPlanViews.cpp" line="172"/>
        <source>No selected view!</source>
        <translation>未选择预案！</translation>
    </message>
    <message>
        <source>Still searching record,please wait until it finish</source>
        <translation>正在查询录像,请等待查询完成</translation>
    </message>
</context>
<context>
    <name>SkinChooseWidget</name>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="29"/>
        <source>default skin 1</source>
        <translation>默认皮肤 1</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="30"/>
        <source>default skin 2</source>
        <translation>默认皮肤 2</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="31"/>
        <source>default skin 3</source>
        <translation>默认皮肤 3</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="32"/>
        <source>default skin 4</source>
        <translation>默认皮肤 4</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="50"/>
        <source>select skin</source>
        <translation>选择皮肤</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="68"/>
        <source>custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="69"/>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="70"/>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="75"/>
        <source>delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="167"/>
        <location filename="../skin/SkinChooseWidget.cpp" line="243"/>
        <location filename="../skin/SkinChooseWidget.cpp" line="290"/>
        <source>custom skin %1</source>
        <translation>自定义皮肤 %1</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="221"/>
        <source>Chose Picture</source>
        <translation>选择图片</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="231"/>
        <location filename="../skin/SkinChooseWidget.cpp" line="239"/>
        <source>failed to open file!</source>
        <translation>打开文件失败！</translation>
    </message>
    <message>
        <location filename="../skin/SkinChooseWidget.cpp" line="263"/>
        <source>select a custom skin!</source>
        <translation>请选择自定义皮肤！</translation>
    </message>
</context>
<context>
    <name>TitleWidget</name>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="39"/>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="40"/>
        <source>Emap</source>
        <translation>电子地图</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="41"/>
        <source>Monitor1</source>
        <translation>监控1</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="42"/>
        <source>Monitor2</source>
        <translation>监控2</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="43"/>
        <source>Monitor3</source>
        <translation>监控3</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="44"/>
        <source>Monitor4</source>
        <translation>监控4</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="45"/>
        <source>Event Center</source>
        <translation>事件中心</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="46"/>
        <source>Playback</source>
        <translation>回放</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="47"/>
        <source>History</source>
        <translation>历史</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="48"/>
        <source>Tour&amp;Task</source>
        <translation>轮巡任务</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="49"/>
        <source>Resource</source>
        <translation>资源</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="50"/>
        <source>Event Plan</source>
        <translation>事件预案</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="51"/>
        <source>Vistor</source>
        <translation>访客</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="52"/>
        <source>Profile</source>
        <translation>档案</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="53"/>
        <source>Face Match</source>
        <translation>人脸比对</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="54"/>
        <source>Face Search</source>
        <translation>人脸检索</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="55"/>
        <source>Gate Guard</source>
        <translation>门禁</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="56"/>
        <source>User Config</source>
        <translation>用户配置</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="57"/>
        <source>Basic Config</source>
        <translation>基本配置</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="58"/>
        <source>Sub-station</source>
        <translation>子站</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="59"/>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="60"/>
        <source>Operation Log</source>
        <translation>操作日志</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="125"/>
        <location filename="../mainwindow/TitleWidget.cpp" line="939"/>
        <source>Unlogin</source>
        <translation>未登录</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="821"/>
        <location filename="../mainwindow/TitleWidget.cpp" line="868"/>
        <source>maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="827"/>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="862"/>
        <source>P2P Login</source>
        <translation>P2P 登录</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="863"/>
        <source>change skin</source>
        <translation>更换皮肤</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="864"/>
        <source>change user</source>
        <translation>切换用户</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="865"/>
        <source>lock screen</source>
        <translation>锁定屏幕</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="866"/>
        <source>help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="867"/>
        <source>minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="869"/>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../mainwindow/TitleWidget.cpp" line="933"/>
        <source>Logined</source>
        <translation>已登录</translation>
    </message>
</context>
<context>
    <name>VersionWidget</name>
    <message>
        <location filename="../mainwindow/VersionWidget.cpp" line="83"/>
        <source>Version Info</source>
        <translation>版本信息</translation>
    </message>
    <message>
        <location filename="../mainwindow/VersionWidget.cpp" line="84"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../mainwindow/VersionWidget.cpp" line="85"/>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <location filename="../mainwindow/VersionWidget.cpp" line="86"/>
        <source>Version:</source>
        <translation>版本：</translation>
    </message>
    <message>
        <location filename="../mainwindow/VersionWidget.cpp" line="35"/>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <location filename="../mainwindow/VersionWidget.cpp" line="138"/>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../program/main.cpp" line="120"/>
        <source>Another program instance is already running.Wait until it finishes or close it.</source>
        <translation>另一个程序实例正在运行，请等待其结束或将其关闭。</translation>
    </message>
</context>
<context>
    <name>p2pLoginWindow</name>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="73"/>
        <source>P2P Login</source>
        <translation>P2P 登录</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="78"/>
        <source>UserName: </source>
        <translation>用户名：</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="85"/>
        <source>PassWord: </source>
        <translation>密码：</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="99"/>
        <source>Keep Password</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="100"/>
        <source>Auto Login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="111"/>
        <location filename="../cloud/p2pLoginWindow.cpp" line="189"/>
        <location filename="../cloud/p2pLoginWindow.cpp" line="235"/>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="220"/>
        <source>User name can not be empty!</source>
        <translation>用户名不能为空！</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="223"/>
        <source>LOGGING</source>
        <translation>登录中</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="234"/>
        <source>Login failure!!</source>
        <translation>登录失败！</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="245"/>
        <location filename="../cloud/p2pLoginWindow.cpp" line="260"/>
        <location filename="../cloud/p2pLoginWindow.cpp" line="269"/>
        <source>Already in search!</source>
        <translation>正在搜索中！</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="343"/>
        <location filename="../cloud/p2pLoginWindow.cpp" line="358"/>
        <source>PASSWORD</source>
        <translation>密码</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="356"/>
        <source>ACCOUNT</source>
        <translation>账号</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="356"/>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLoginWindow.cpp" line="358"/>
        <source>Password</source>
        <translation>密码</translation>
    </message>
</context>
<context>
    <name>p2pLogoutWidget</name>
    <message>
        <location filename="../cloud/p2pLogoutWidget.cpp" line="29"/>
        <source>Logout</source>
        <translation>注销</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLogoutWidget.cpp" line="30"/>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLogoutWidget.cpp" line="54"/>
        <source>User Name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <location filename="../cloud/p2pLogoutWidget.cpp" line="54"/>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
</TS>
