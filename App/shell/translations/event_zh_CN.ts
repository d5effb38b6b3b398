<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>EventViewWidget</name>
    <message>
        <source>Total</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Important</source>
        <translation>重要</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史</translation>
    </message>
</context>
<context>
    <name>EventCenterWidget</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Event Center</source>
        <translation>事件中心</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>PreviewEventWidget</name>
    <message>
        <source>Email</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>Handle</source>
        <translation>处理</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>(New Protocol)</source>
        <translation>(新协议)</translation>
    </message>
</context>
<context>
    <name>LeftEventListWidget</name>
    <message>
        <source>Category</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Dispose Status</source>
        <translation>处理状态</translation>
    </message>
    <message>
        <source>Export All</source>
        <translation>全部导出</translation>
    </message>
    <message>
        <source>Export Page</source>
        <translation>导出本页</translation>
    </message>
    <message>
        <source>First</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Invalid page number!</source>
        <translation>无效的页码！</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>尾页</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>级别</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Reading alarms %1 of %2</source>
        <translation>正在读取报警 %1 / %2</translation>
    </message>
    <message>
        <source>Save Excel Files (*.xlsx)</source>
        <translation>Excel 文件 (*.xlsx)</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Succeed to export!</source>
        <translation>导出成功！</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Writing alarms %1 of %2</source>
        <translation>正在写入报警 %1 / %2</translation>
    </message>
    <message>
        <source>no records</source>
        <translation>无记录</translation>
    </message>
    <message>
        <source>page %1 of %2, total %3</source>
        <translation>第 %1 页，共 %2 页，总计 %3 条</translation>
    </message>
    <message>
        <source>Failed to export!</source>
        <translation>导出失败！</translation>
    </message>
    <message>
        <source>Too many alarms for one sheet!</source>
        <translation>报警数量超出单个表格的容量！</translation>
    </message>
    <message>
        <source>notice level</source>
        <translation>提示级</translation>
    </message>
    <message>
        <source>normal level</source>
        <translation>一般级</translation>
    </message>
    <message>
        <source>important level</source>
        <translation>重要级</translation>
    </message>
    <message>
        <source>alarm level</source>
        <translation>报警级</translation>
    </message>
</context>
<context>
    <name>RightEventTypeWidget</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Dispose Status:</source>
        <translation>处理状态：</translation>
    </message>
    <message>
        <source>End time must be greater than or equal to start time!</source>
        <translation>结束时间必须大于或等于开始时间！</translation>
    </message>
    <message>
        <source>Event type:</source>
        <translation>事件类型：</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Select channel,please!</source>
        <translation>请选择通道！</translation>
    </message>
    <message>
        <source>Time is not a valid time!</source>
        <translation>时间无效！</translation>
    </message>
    <message>
        <source>Run event</source>
        <translation>运行事件</translation>
    </message>
    <message>
        <source>The key can't be NULL!</source>
        <translation>关键字不能为空!</translation>
    </message>
</context>
<context>
    <name>EventDealwithMainWidget</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史记录</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>Clear all histories, really?</source>
        <translation>确定清除全部历史？</translation>
    </message>
    <message>
        <source>Delete it, really?</source>
        <translation>确定删除？</translation>
    </message>
    <message>
        <source>Select an item, please!</source>
        <translation>请选择一项！</translation>
    </message>
    <message>
        <source>channel not exists!</source>
        <translation>通道不存在！</translation>
    </message>
    <message>
        <source>delete all items</source>
        <translation>删除全部</translation>
    </message>
    <message>
        <source>delete item</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>no item, retry later!</source>
        <translation>没有条目,请稍后重试!</translation>
    </message>
</context>
<context>
    <name>DealwithTabWidget</name>
    <message>
        <source>Detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>联动</translation>
    </message>
    <message>
        <source>Make sure to close?</source>
        <translation>确定关闭？</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>监视</translation>
    </message>
</context>
<context>
    <name>EventDealwithWidget</name>
    <message>
        <source>Alarm Receipt</source>
        <translation>报警回执</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>通道：</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>设备：</translation>
    </message>
    <message>
        <source>Dispose:</source>
        <translation>处理：</translation>
    </message>
    <message>
        <source>Disposed</source>
        <translation>已处理</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>Event Detail</source>
        <translation>事件详情</translation>
    </message>
    <message>
        <source>Failed to save the alarm handling!</source>
        <translation>报警处理保存失败！</translation>
    </message>
    <message>
        <source>Handing</source>
        <translation>处理中</translation>
    </message>
    <message>
        <source>Ignored</source>
        <translation>已忽略</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Operation Time:</source>
        <translation>操作时间：</translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation>操作员：</translation>
    </message>
    <message>
        <source>Opinion:</source>
        <translation>意见：</translation>
    </message>
    <message>
        <source>Send mail fail!</source>
        <translation>邮件发送失败！</translation>
    </message>
    <message>
        <source>Send mail success!</source>
        <translation>邮件发送成功！</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Upgrade alarm failed!</source>
        <translation>报警升级失败！</translation>
    </message>
    <message>
        <source>Upgrade alarm success!</source>
        <translation>报警升级成功！</translation>
    </message>
</context>
<context>
    <name>BottomWidget</name>
    <message>
        <source>Alarm sound</source>
        <translation>报警声音</translation>
    </message>
    <message>
        <source>Alarm:</source>
        <translation>报警：</translation>
    </message>
    <message>
        <source>Current User:</source>
        <translation>当前用户：</translation>
    </message>
    <message>
        <source>Important:</source>
        <translation>重要：</translation>
    </message>
    <message>
        <source>Normal:</source>
        <translation>一般：</translation>
    </message>
    <message>
        <source>Notice:</source>
        <translation>提示：</translation>
    </message>
    <message>
        <source>Pause refresh</source>
        <translation>暂停刷新</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>全部：</translation>
    </message>
</context>
<context>
    <name>EmailWidget</name>
    <message>
        <source>  Alarm Dealwith - Send Email</source>
        <translation>  报警处理 - 发送邮件</translation>
    </message>
    <message>
        <source>Please input Recipient, multiple email Separate with ';',at most 10</source>
        <translation>请输入收件人,多个邮箱以“;”分隔,最多 10 个</translation>
    </message>
    <message>
        <source>Alarm notification</source>
        <translation>报警通知</translation>
    </message>
    <message>
        <source>The ${userName} user has sent you an alarm message originating from the+${channel name} channel of the ${device name} device, triggering an alarm of ${alarm type}</source>
        <translation>用户 ${userName} 向您发送了一条报警消息,来自 ${device name} 设备的+${channel name} 通道,触发报警类型:${alarm type}</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Recipient:</source>
        <translation>收件人:</translation>
    </message>
    <message>
        <source>Theme:</source>
        <translation>主题:</translation>
    </message>
    <message>
        <source>Send Picture:</source>
        <translation>发送图片:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>正文:</translation>
    </message>
    <message>
        <source>Please enter a valid email format</source>
        <translation>请输入有效的邮箱格式</translation>
    </message>
    <message>
        <source>Up to 10 recipients!</source>
        <translation>最多 10 个收件人!</translation>
    </message>
    <message>
        <source>Send Email fail!</source>
        <translation>邮件发送失败!</translation>
    </message>
</context>
<context>
    <name>EventGradeWidget</name>
    <message>
        <source>alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>important</source>
        <translation>重要</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Sure to cancel mark?</source>
        <translation>确定取消标记吗?</translation>
    </message>
</context>
<context>
    <name>EventOptionButton</name>
    <message>
        <source>dispose</source>
        <translation>处理</translation>
    </message>
    <message>
        <source>favorite</source>
        <translation>收藏</translation>
    </message>
</context>
<context>
    <name>EventPlayWidget</name>
    <message>
        <source>Capture</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Can't play while downloading!</source>
        <translation>下载时无法播放!</translation>
    </message>
    <message>
        <source>Playing at the other places, Force to start?</source>
        <translation>其他位置正在播放,是否强制开始?</translation>
    </message>
    <message>
        <source>Play record failed or have no record!</source>
        <translation>录像播放失败或没有录像!</translation>
    </message>
</context>
<context>
    <name>EventRealvideoWidget</name>
    <message>
        <source>Video Loading...</source>
        <translation>视频加载中...</translation>
    </message>
</context>
<context>
    <name>EventRecordvideoWidget</name>
    <message>
        <source>play record failed or have no record!</source>
        <translation>录像播放失败或没有录像!</translation>
    </message>
</context>
<context>
    <name>EventTexts</name>
    <message>
        <source>Disposed</source>
        <translation>已处理</translation>
    </message>
    <message>
        <source>Ignored</source>
        <translation>已忽略</translation>
    </message>
    <message>
        <source>Alarm Receipt</source>
        <translation>报警回执</translation>
    </message>
    <message>
        <source>Not Receipt</source>
        <translation>未回执</translation>
    </message>
</context>
</TS>
