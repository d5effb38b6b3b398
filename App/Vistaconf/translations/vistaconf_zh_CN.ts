<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>vistaconf::IVSConsole</name>
    <message>
        <source>Remote Config</source>
        <translation>远程配置</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>System needs to restart to activate new disk status. Would you like to restart now?</source>
        <translation>系统需要重启才能使新的磁盘状态生效。现在重启吗？</translation>
    </message>
    <message>
        <source>Password is error.</source>
        <translation>密码错误。</translation>
    </message>
    <message>
        <source>The user is not exited.</source>
        <translation>用户不存在。</translation>
    </message>
    <message>
        <source>The user has logined.</source>
        <translation>用户已登录。</translation>
    </message>
    <message>
        <source>The user is locked.</source>
        <translation>用户已被锁定。</translation>
    </message>
    <message>
        <source>The user is invalid.</source>
        <translation>用户无效。</translation>
    </message>
    <message>
        <source>Main Connect Fail.</source>
        <translation>主连接失败。</translation>
    </message>
    <message>
        <source>Disconnected...</source>
        <translation>连接已断开...</translation>
    </message>
    <message>
        <source>Fail To Connect.</source>
        <translation>连接失败。</translation>
    </message>
    <message>
        <source>Please select operate param!</source>
        <translation>请选择操作参数！</translation>
    </message>
    <message>
        <source>Operate Failed!</source>
        <translation>操作失败！</translation>
    </message>
</context>
<context>
    <name>vistaconf::TreeModel</name>
    <message>
        <source>System Config</source>
        <translation>系统配置</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本信息</translation>
    </message>
    <message>
        <source>Net Config</source>
        <translation>网络配置</translation>
    </message>
    <message>
        <source>TCP/IP</source>
        <translation>TCP/IP</translation>
    </message>
    <message>
        <source>Encode Config</source>
        <translation>编码配置</translation>
    </message>
    <message>
        <source>Audio and Video Streams</source>
        <translation>音视频码流</translation>
    </message>
    <message>
        <source>Rcord Config</source>
        <translation>录像配置</translation>
    </message>
    <message>
        <source>Storage Config</source>
        <translation>存储配置</translation>
    </message>
    <message>
        <source>Storage Management</source>
        <translation>存储管理</translation>
    </message>
</context>
<context>
    <name>vistaconf::IVSDlg</name>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>控制</translation>
    </message>
</context>
<context>
    <name>vistaconf::ZMessageBox</name>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>vistaconf::VersionDlg</name>
    <message>
        <source>Software Version</source>
        <translation>软件版本</translation>
    </message>
    <message>
        <source>SN</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Video In</source>
        <translation>视频输入</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>音频输入</translation>
    </message>
    <message>
        <source>Alarm In</source>
        <translation>报警输入</translation>
    </message>
    <message>
        <source>Alarm Out</source>
        <translation>报警输出</translation>
    </message>
</context>
<context>
    <name>vistaconf::TcpIpDlg</name>
    <message>
        <source>Network Card Type</source>
        <translation>网卡类型</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP 地址</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>默认网关</translation>
    </message>
    <message>
        <source>First DNS Server</source>
        <translation>首选 DNS 服务器</translation>
    </message>
    <message>
        <source>Alternate DNS Server</source>
        <translation>备用 DNS 服务器</translation>
    </message>
    <message>
        <source>Physical Address</source>
        <translation>物理地址</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
</context>
<context>
    <name>vistaconf::EncodeDlg</name>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩格式</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Frame Rate(FPS)</source>
        <translation>帧率(FPS)</translation>
    </message>
    <message>
        <source>Bit Rate Control</source>
        <translation>码流控制</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画质</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Bit Rate(Kb/S)</source>
        <translation>码率(Kb/S)</translation>
    </message>
    <message>
        <source>Worst</source>
        <translation>最差</translation>
    </message>
    <message>
        <source>Worse</source>
        <translation>较差</translation>
    </message>
    <message>
        <source>Bad</source>
        <translation>差</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Better</source>
        <translation>较好</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>最好</translation>
    </message>
    <message>
        <source>CBR</source>
        <translation>定码率</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>变码率</translation>
    </message>
    <message>
        <source>Minor Stream1</source>
        <translation>子码流1</translation>
    </message>
    <message>
        <source>Minor Stream2</source>
        <translation>子码流2</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
</context>
<context>
    <name>vistaconf::HddManageDlg</name>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Free/Total Space</source>
        <translation>剩余/总容量</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式化</translation>
    </message>
    <message>
        <source>Read/Write</source>
        <translation>读写</translation>
    </message>
    <message>
        <source>Read Only</source>
        <translation>只读</translation>
    </message>
    <message>
        <source>Redundant</source>
        <translation>冗余</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>休眠</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>磁盘</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please Select HDD!</source>
        <translation>请选择硬盘！</translation>
    </message>
</context>
<context>
    <name>vistaconf::RecordPlanDlg</name>
    <message>
        <source>Regular</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Md</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>周日</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>周一</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>周二</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>周三</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>周四</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>周五</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>周六</translation>
    </message>
</context>
<context>
    <name>vistaconf::TimerSetDlg</name>
    <message>
        <source>Rec Plan</source>
        <translation>录像计划</translation>
    </message>
    <message>
        <source>Regular</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Md</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Period%1</source>
        <translation>时段%1</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>SUN</source>
        <translation>周日</translation>
    </message>
    <message>
        <source>MON</source>
        <translation>周一</translation>
    </message>
    <message>
        <source>TUE</source>
        <translation>周二</translation>
    </message>
    <message>
        <source>WED</source>
        <translation>周三</translation>
    </message>
    <message>
        <source>THU</source>
        <translation>周四</translation>
    </message>
    <message>
        <source>FRI</source>
        <translation>周五</translation>
    </message>
    <message>
        <source>SAT</source>
        <translation>周六</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>vistaconf::AutoMaintenancedlg</name>
    <message>
        <source>Never</source>
        <translation>从不</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Every Sunday</source>
        <translation>每周日</translation>
    </message>
    <message>
        <source>Every Monday</source>
        <translation>每周一</translation>
    </message>
    <message>
        <source>Every Tuesday</source>
        <translation>每周二</translation>
    </message>
    <message>
        <source>Every Wednesday</source>
        <translation>每周三</translation>
    </message>
    <message>
        <source>Every Thursday</source>
        <translation>每周四</translation>
    </message>
    <message>
        <source>Every Friday</source>
        <translation>每周五</translation>
    </message>
    <message>
        <source>Every Saturday</source>
        <translation>每周六</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Auto-Reboot System</source>
        <translation>自动重启</translation>
    </message>
    <message>
        <source>At</source>
        <translation>时间</translation>
    </message>
</context>
</TS>
