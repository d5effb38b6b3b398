<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CCommon</name>
    <message>
        <source>Insufficient space to store alarm video.</source>
        <translation>存储空间不足,无法保存报警录像。</translation>
    </message>
    <message>
        <source>Insufficient space to store alarm picture.</source>
        <translation>存储空间不足,无法保存报警图片。</translation>
    </message>
    <message>
        <source>Please delete manually.</source>
        <translation>请手动删除。</translation>
    </message>
    <message>
        <source>The program will close automatically.</source>
        <translation>程序将自动关闭。</translation>
    </message>
    <message>
        <source>View Plan is empty!</source>
        <translation>预案为空!</translation>
    </message>
</context>
<context>
    <name>EventPlanManage</name>
    <message>
        <source>N/A</source>
        <translation>无</translation>
    </message>
    <message>
        <source>General</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>Video Loss</source>
        <translation>视频丢失</translation>
    </message>
    <message>
        <source>Motion Detect</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>Video Block</source>
        <translation>视频遮挡</translation>
    </message>
    <message>
        <source>Out Alarm</source>
        <translation>外部报警</translation>
    </message>
    <message>
        <source>Disk Full</source>
        <translation>硬盘满</translation>
    </message>
    <message>
        <source>Disk Error</source>
        <translation>硬盘错误</translation>
    </message>
    <message>
        <source>Device Offline</source>
        <translation>设备离线</translation>
    </message>
    <message>
        <source>ATM detect</source>
        <translation>ATM 检测</translation>
    </message>
    <message>
        <source>ATM Paste</source>
        <translation>ATM 贴条</translation>
    </message>
    <message>
        <source>ATM Face</source>
        <translation>ATM 人脸</translation>
    </message>
    <message>
        <source>ATM Except Face</source>
        <translation>ATM 异常人脸</translation>
    </message>
    <message>
        <source>ATM Enter</source>
        <translation>ATM 进入</translation>
    </message>
    <message>
        <source>ATM Leave</source>
        <translation>ATM 离开</translation>
    </message>
    <message>
        <source>ATM Long Time</source>
        <translation>ATM 长时间逗留</translation>
    </message>
    <message>
        <source>ATM Except Keyboard</source>
        <translation>ATM 键盘异常</translation>
    </message>
    <message>
        <source>ATM Except Card Region</source>
        <translation>ATM 插卡口异常</translation>
    </message>
    <message>
        <source>ATM Except Shield</source>
        <translation>ATM 防护罩异常</translation>
    </message>
    <message>
        <source>Multiple Facial</source>
        <translation>多人脸</translation>
    </message>
    <message>
        <source>Fake Keyboard</source>
        <translation>假键盘</translation>
    </message>
    <message>
        <source>Fake Cardreader</source>
        <translation>假读卡器</translation>
    </message>
    <message>
        <source>Phone Fraud</source>
        <translation>电话诈骗</translation>
    </message>
    <message>
        <source>Tank detect</source>
        <translation>加钞间检测</translation>
    </message>
    <message>
        <source>Smash</source>
        <translation>打砸</translation>
    </message>
    <message>
        <source>Tank Lie Down</source>
        <translation>加钞间倒地</translation>
    </message>
    <message>
        <source>Tank Baggage</source>
        <translation>加钞间遗留物</translation>
    </message>
    <message>
        <source>Tank Gathering</source>
        <translation>加钞间聚集</translation>
    </message>
    <message>
        <source>Tank Fighting</source>
        <translation>加钞间打斗</translation>
    </message>
    <message>
        <source>Tank Hijacking</source>
        <translation>加钞间劫持</translation>
    </message>
    <message>
        <source>Forceful Push</source>
        <translation>强行推入</translation>
    </message>
    <message>
        <source>Flame Detection</source>
        <translation>火焰检测</translation>
    </message>
    <message>
        <source>SSB detect</source>
        <translation>自助银行检测</translation>
    </message>
    <message>
        <source>SSB Trail</source>
        <translation>自助银行尾随</translation>
    </message>
    <message>
        <source>SSB Baggage</source>
        <translation>自助银行遗留物</translation>
    </message>
    <message>
        <source>SSB Lingering</source>
        <translation>自助银行徘徊</translation>
    </message>
    <message>
        <source>SSB LieDown</source>
        <translation>自助银行倒地</translation>
    </message>
    <message>
        <source>SSB Gathering</source>
        <translation>自助银行聚集</translation>
    </message>
    <message>
        <source>SSB Active Invalid</source>
        <translation>自助银行激活无效</translation>
    </message>
    <message>
        <source>SSB SUSTRAILING</source>
        <translation>自助银行可疑尾随</translation>
    </message>
    <message>
        <source>SSB HIJACK</source>
        <translation>自助银行劫持</translation>
    </message>
    <message>
        <source>SSB Human Number</source>
        <translation>自助银行人数异常</translation>
    </message>
    <message>
        <source>SSB FIGHT</source>
        <translation>自助银行打斗</translation>
    </message>
    <message>
        <source>Human Face</source>
        <translation>人脸</translation>
    </message>
    <message>
        <source>Face Unknown</source>
        <translation>陌生人脸</translation>
    </message>
    <message>
        <source>Except Face</source>
        <translation>异常人脸</translation>
    </message>
    <message>
        <source>Face Known</source>
        <translation>已知人脸</translation>
    </message>
    <message>
        <source>BZS detect</source>
        <translation>行为分析检测</translation>
    </message>
    <message>
        <source>BZS Cross Line</source>
        <translation>越线检测</translation>
    </message>
    <message>
        <source>BZS Cross Twoline</source>
        <translation>双线越界</translation>
    </message>
    <message>
        <source>BZS Enter Area</source>
        <translation>区域入侵</translation>
    </message>
    <message>
        <source>BZS_WANDER</source>
        <translation>徘徊检测</translation>
    </message>
    <message>
        <source>BZS Object Move</source>
        <translation>物品搬移</translation>
    </message>
    <message>
        <source>BZS LEGACY</source>
        <translation>物品遗留</translation>
    </message>
    <message>
        <source>BZS DENSITY</source>
        <translation>人员密度</translation>
    </message>
    <message>
        <source>BZS TRAFFIC</source>
        <translation>交通检测</translation>
    </message>
    <message>
        <source>BZS RETROGRADE</source>
        <translation>逆行检测</translation>
    </message>
    <message>
        <source>BZS STANDINGPUNISH</source>
        <translation>罚站检测</translation>
    </message>
    <message>
        <source>BZS DRESSCODE</source>
        <translation>着装检测</translation>
    </message>
    <message>
        <source>MOTOR DETECTION</source>
        <translation>机动车检测</translation>
    </message>
    <message>
        <source>NONMOTOR DETECTION</source>
        <translation>非机动车检测</translation>
    </message>
    <message>
        <source>SMARTMOTION DETECTION</source>
        <translation>智能移动侦测</translation>
    </message>
    <message>
        <source>Human Detection</source>
        <translation>人形检测</translation>
    </message>
    <message>
        <source>Rioter Detection</source>
        <translation>暴乱检测</translation>
    </message>
    <message>
        <source>Parking Detection</source>
        <translation>停车检测</translation>
    </message>
    <message>
        <source>VQD detect</source>
        <translation>视频质量诊断</translation>
    </message>
    <message>
        <source>VQD Blue</source>
        <translation>视频质量诊断-蓝屏</translation>
    </message>
    <message>
        <source>VQD Color</source>
        <translation>视频质量诊断-偏色</translation>
    </message>
    <message>
        <source>VQD Cover</source>
        <translation>视频质量诊断-遮挡</translation>
    </message>
    <message>
        <source>VQD Shift</source>
        <translation>视频质量诊断-画面移位</translation>
    </message>
    <message>
        <source>VQD Loss</source>
        <translation>视频质量诊断-信号丢失</translation>
    </message>
    <message>
        <source>VQD Change</source>
        <translation>视频质量诊断-场景变更</translation>
    </message>
    <message>
        <source>Thermal Detection</source>
        <translation>热成像检测</translation>
    </message>
    <message>
        <source>Fire Detection</source>
        <translation>火点检测</translation>
    </message>
    <message>
        <source>Thermal Abnormal</source>
        <translation>温度异常</translation>
    </message>
    <message>
        <source>channel not exists!</source>
        <translation>通道不存在!</translation>
    </message>
</context>
<context>
    <name>MessageCenter</name>
    <message>
        <source>the</source>
        <translation>来自</translation>
    </message>
    <message>
        <source>channel of the</source>
        <translation>通道,所属</translation>
    </message>
    <message>
        <source>device, triggering an alarm of</source>
        <translation>设备,触发报警类型:</translation>
    </message>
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
