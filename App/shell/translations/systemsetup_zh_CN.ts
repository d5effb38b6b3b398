<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>SystemSetupTabWidget</name>
    <message>
        <source>Basic Config</source>
        <translation>基本配置</translation>
    </message>
    <message>
        <source>File Config</source>
        <translation>文件配置</translation>
    </message>
    <message>
        <source>Email Config</source>
        <translation>邮箱配置</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Import/Export</source>
        <translation>导入/导出</translation>
    </message>
    <message>
        <source>Register Config</source>
        <translation>注册配置</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
<context>
    <name>BasicDeviceWidget</name>
    <message>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Resume Last Page</source>
        <translation>恢复上次页面</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7天</translation>
    </message>
    <message>
        <source>15 days</source>
        <translation>15天</translation>
    </message>
    <message>
        <source>30 days</source>
        <translation>30天</translation>
    </message>
    <message>
        <source>60 days</source>
        <translation>60天</translation>
    </message>
    <message>
        <source>90 days</source>
        <translation>90天</translation>
    </message>
    <message>
        <source>Full window</source>
        <translation>充满窗口</translation>
    </message>
    <message>
        <source>Original size</source>
        <translation>原始尺寸</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Event Store Disk:</source>
        <translation>事件存储磁盘：</translation>
    </message>
    <message>
        <source>Alarm Video Space Limit:</source>
        <translation>报警录像空间上限：</translation>
    </message>
    <message>
        <source>Alarm Picture Space Limit:</source>
        <translation>报警图片空间上限：</translation>
    </message>
    <message>
        <source>AlarmPiCover:</source>
        <translation>报警图片保存天数：</translation>
    </message>
    <message>
        <source>Input Space Limit</source>
        <translation>输入空间上限</translation>
    </message>
    <message>
        <source>Day,when it is 0, it is saved permanently</source>
        <translation>天，为0时永久保存</translation>
    </message>
    <message>
        <source>Auto Check Time Event Day</source>
        <translation>每天自动校时</translation>
    </message>
    <message>
        <source>or</source>
        <translation>或</translation>
    </message>
    <message>
        <source>Check Time</source>
        <translation>立即校时</translation>
    </message>
    <message>
        <source>Resume Last Preview</source>
        <translation>恢复上次预览</translation>
    </message>
    <message>
        <source>Show IVS Rule</source>
        <translation>显示智能规则</translation>
    </message>
    <message>
        <source>Overwrite In Loop</source>
        <translation>循环覆盖</translation>
    </message>
    <message>
        <source>Delete Manually</source>
        <translation>手动删除</translation>
    </message>
    <message>
        <source>Intial Page:</source>
        <translation>初始页面：</translation>
    </message>
    <message>
        <source>Log Keep Time:</source>
        <translation>日志保存时间：</translation>
    </message>
    <message>
        <source>Display Aspect:</source>
        <translation>显示比例：</translation>
    </message>
    <message>
        <source>Net Capable:</source>
        <translation>网络能力：</translation>
    </message>
    <message>
        <source>Play Capable:</source>
        <translation>播放性能：</translation>
    </message>
    <message>
        <source>Capture Format:</source>
        <translation>抓图格式：</translation>
    </message>
    <message>
        <source>Time Format:</source>
        <translation>时间格式：</translation>
    </message>
    <message>
        <source>Quality Priority</source>
        <translation>画质优先</translation>
    </message>
    <message>
        <source>Fluent Priority</source>
        <translation>流畅优先</translation>
    </message>
    <message>
        <source>12-Hour</source>
        <translation>12小时制</translation>
    </message>
    <message>
        <source>24-Hour</source>
        <translation>24小时制</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Click &quot;Yes&quot; to restart the program and apply the configuration.</source>
        <translation>点击“是”重启程序并应用配置。</translation>
    </message>
    <message>
        <source>Alarm storage days input is illegal!</source>
        <translation>报警存储天数输入非法！</translation>
    </message>
    <message>
        <source>Number of alarm storage days:
Greater than or equal to 0, less than 300</source>
        <translation>报警存储天数：
大于等于0，小于300</translation>
    </message>
    <message>
        <source>16:9</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>4:3</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>10M</source>
        <translation>10M</translation>
    </message>
    <message>
        <source>100M</source>
        <translation>100M</translation>
    </message>
    <message>
        <source>1000M</source>
        <translation>1000M</translation>
    </message>
    <message>
        <source>BMP</source>
        <translation>BMP</translation>
    </message>
</context>
<context>
    <name>FileConfigWidget</name>
    <message>
        <source>File KeepPath:</source>
        <translation>文件保存路径：</translation>
    </message>
    <message>
        <source>capturePath:</source>
        <translation>抓图路径：</translation>
    </message>
    <message>
        <source>recordPath:</source>
        <translation>录像路径：</translation>
    </message>
    <message>
        <source>downloadPath:</source>
        <translation>下载路径：</translation>
    </message>
    <message>
        <source>configPath:</source>
        <translation>配置路径：</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Select a directory</source>
        <translation>选择目录</translation>
    </message>
</context>
<context>
    <name>RestartRequest</name>
    <message>
        <source>Click &quot;Yes&quot; to restart the program and apply the configuration.</source>
        <translation>点击“是”重启程序并应用配置。</translation>
    </message>
</context>
<context>
    <name>EmailConfigWidget</name>
    <message>
        <source>Mailbox Host</source>
        <translation>邮箱服务器</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>收件人</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>超时</translation>
    </message>
    <message>
        <source>Sender Email</source>
        <translation>发件人邮箱</translation>
    </message>
    <message>
        <source>Sender</source>
        <translation>发件人</translation>
    </message>
    <message>
        <source>Please Input</source>
        <translation>请输入</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Please enter the necessary information!</source>
        <translation>请输入必填信息！</translation>
    </message>
    <message>
        <source>Please enter the correct information!</source>
        <translation>请输入正确的信息！</translation>
    </message>
    <message>
        <source>The port number must be in the range of 0 to 65535 !</source>
        <translation>端口号必须在 0 到 65535 之间！</translation>
    </message>
    <message>
        <source>Save email info success!</source>
        <translation>邮箱信息保存成功！</translation>
    </message>
    <message>
        <source>Please enter the correct mailbox host format!</source>
        <translation>请输入正确的邮箱服务器格式！</translation>
    </message>
    <message>
        <source>Please enter the correct receiver email format!</source>
        <translation>请输入正确的收件人邮箱格式！</translation>
    </message>
    <message>
        <source>Please enter the correct port format!</source>
        <translation>请输入正确的端口格式！</translation>
    </message>
    <message>
        <source>Please enter the correct user name format!</source>
        <translation>请输入正确的用户名格式！</translation>
    </message>
    <message>
        <source>Please enter the correct timeout format!</source>
        <translation>请输入正确的超时格式！</translation>
    </message>
    <message>
        <source>Please enter the correct email format!</source>
        <translation>请输入正确的邮箱格式！</translation>
    </message>
</context>
<context>
    <name>EmailConfigPage</name>
    <message>
        <source>Email Config</source>
        <translation>邮箱配置</translation>
    </message>
</context>
<context>
    <name>RegisterWidget</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation>服务器地址</translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation>服务器端口</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Reset Success!</source>
        <translation>重置成功！</translation>
    </message>
    <message>
        <source>Start register success!</source>
        <translation>启动注册成功！</translation>
    </message>
    <message>
        <source>Start register fail!</source>
        <translation>启动注册失败！</translation>
    </message>
    <message>
        <source>Stop register success!</source>
        <translation>停止注册成功！</translation>
    </message>
    <message>
        <source>Stop register fail!</source>
        <translation>停止注册失败！</translation>
    </message>
</context>
<context>
    <name>SetAcceleratorkeyWidget</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Full-Screen(in RealTimeMonitor)</source>
        <translation>全屏（实时监控）</translation>
    </message>
    <message>
        <source>OpenPlayBack</source>
        <translation>打开回放</translation>
    </message>
    <message>
        <source>OpenEventCenter</source>
        <translation>打开事件中心</translation>
    </message>
    <message>
        <source>OpenSystemConfig</source>
        <translation>打开系统配置</translation>
    </message>
    <message>
        <source>OpenPlanView</source>
        <translation>打开预案配置</translation>
    </message>
    <message>
        <source>StartPlanview(in RealTimeMonitor)</source>
        <translation>启动预案（实时监控）</translation>
    </message>
    <message>
        <source>GrabPicture(in RealTimeMonitor)</source>
        <translation>抓图（实时监控）</translation>
    </message>
    <message>
        <source>LockApp</source>
        <translation>锁屏</translation>
    </message>
    <message>
        <source>SwitchAccount</source>
        <translation>切换账户</translation>
    </message>
    <message>
        <source>OpenAlarmSound</source>
        <translation>打开报警声音</translation>
    </message>
    <message>
        <source>StartRecord(in RealTimeMonitor)</source>
        <translation>开始录像（实时监控）</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Already Exist!!</source>
        <translation>已存在！！</translation>
    </message>
</context>
<context>
    <name>ImportExportWidget</name>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
</context>
<context>
    <name>ExportConfigWidget</name>
    <message>
        <source>export config</source>
        <translation>导出配置</translation>
    </message>
    <message>
        <source>import config</source>
        <translation>导入配置</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
    <message>
        <source>Select...</source>
        <translation>选择...</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>devices</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>groups</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>alarmsub</source>
        <translation>报警订阅</translation>
    </message>
    <message>
        <source>eventplan</source>
        <translation>事件预案</translation>
    </message>
    <message>
        <source>tvwall</source>
        <translation>电视墙</translation>
    </message>
    <message>
        <source>viewplan</source>
        <translation>预案</translation>
    </message>
    <message>
        <source>alarmevent</source>
        <translation>报警事件</translation>
    </message>
    <message>
        <source>emap</source>
        <translation>电子地图</translation>
    </message>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Select the config file!</source>
        <translation>选择配置文件！</translation>
    </message>
    <message>
        <source>Config Files(*.cfg)</source>
        <translation>配置文件(*.cfg)</translation>
    </message>
    <message>
        <source>This version don't support old version config file!</source>
        <translation>此版本不支持旧版本配置文件！</translation>
    </message>
    <message>
        <source>invalid config file!</source>
        <translation>无效的配置文件！</translation>
    </message>
    <message>
        <source>the path of config file is invalid!</source>
        <translation>配置文件路径无效！</translation>
    </message>
    <message>
        <source>select the type of export data!</source>
        <translation>请选择导出数据类型！</translation>
    </message>
    <message>
        <source>select the type of import data!</source>
        <translation>请选择导入数据类型！</translation>
    </message>
    <message>
        <source>export failed!</source>
        <translation>导出失败！</translation>
    </message>
    <message>
        <source>export successfully!</source>
        <translation>导出成功！</translation>
    </message>
    <message>
        <source>The config file does not hold these files; the current ones are kept:
%1</source>
        <translation>配置文件中没有以下文件，保留当前文件：
%1</translation>
    </message>
    <message>
        <source>import will cover the old config and restart,continue?</source>
        <translation>导入将覆盖旧配置并重启，是否继续？</translation>
    </message>
    <message>
        <source>The config file could not be imported; nothing was changed.</source>
        <translation>配置文件无法导入，未做任何更改。</translation>
    </message>
    <message numerus="yes">
        <source>%n saved password(s) cannot be read on this computer and must be entered again.</source>
        <translation>
            <numerusform>%n 个已保存的密码无法在本机读取，必须重新输入。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AlarmEmail</name>
    <message>
        <source>Alarm: </source>
        <translation>报警:</translation>
    </message>
    <message>
        <source>is triggered</source>
        <translation>已触发</translation>
    </message>
    <message>
        <source>You have receiverd an alarm message from the </source>
        <translation>您收到一条报警消息,来自</translation>
    </message>
    <message>
        <source> channel of the </source>
        <translation> 通道,所属</translation>
    </message>
    <message>
        <source> device, triggering an alarm of </source>
        <translation> 设备,触发报警类型:</translation>
    </message>
</context>
</TS>
